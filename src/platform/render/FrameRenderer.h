#pragma once
// Draws the engine's scene each frame through a RenderDevice: the engine's render step calls it.
//
//   dx::FrameRenderer frames(engine, *device, context.get());
//   frames.AddUiPainter([&](dx::UiBatch& ui) { canvas.Paint(ui); });
//   engine.Step();                           // ... renders at the render step
//   dx::Image shot = frames.Capture(false);  // the finished frame without the UI
//
// A frame: for every active, enabled camera in increasing depth: OnPreCull of the behaviours on its
// object, the renderers of its culling mask collect their draws, OnPreRender, the view is drawn with
// Graphics::invertCulling as it stands, OnPostRender. Then the screen filters of the drawn cameras,
// then the UI painters (unless drawUi is off), then the frame goes to the window.
// Destroy the FrameRenderer before its engine. The screen size (Screen::width/height) is published
// from the context each frame so cameras, touches and the picture agree.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderers.h"
#include "platform/render/UiBatch.h"

namespace dx {

class Engine;
class Camera;

class FrameRenderer {
  public:
    // `context` may be null (the device's own size rules, e.g. the null device: Screen size is used).
    FrameRenderer(Engine& engine, RenderDevice& device, GraphicsContext* context = nullptr);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // The most recently created live frame renderer.
    static FrameRenderer* Current();

    void RenderFrame();

    // UI painters run in the order added, into one batch drawn after the filters.
    int AddUiPainter(std::function<void(UiBatch&)> painter);
    void RemoveUiPainter(int id);
    bool drawUi = true;

    // The last finished frame as RGB8 of the screen size; empty (logged) before the first frame.
    Image Capture(bool includeUi = true);

    RenderDevice& device() { return device_; }
    const FrameStats& stats() const { return device_.stats(); }
    int frameCount() const { return frames_; }

  private:
    Engine& engine_;
    RenderDevice& device_;
    GraphicsContext* context_;
    int hook_ = 0;
    int frames_ = 0;
    int nextPainter_ = 1;
    using Painter = std::function<void(UiBatch&)>;
    std::vector<std::pair<int, std::shared_ptr<Painter>>> painters_;
    // Per-frame lists kept between frames so that a frame allocates nothing once they have grown.
    std::vector<std::shared_ptr<Painter>> painting_;
    UiBatch ui_;
    RenderQueue queue_;
    std::vector<LightDesc> lights_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Behaviour>> cameraBehaviours_;
    std::vector<Ref<Renderer>> renderers_;  // as of the scene version renderersFor_
    std::uint64_t renderersFor_ = 0;
};

}  // namespace dx
