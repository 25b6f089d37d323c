#pragma once
// The desktop (and Android) window: SDL2 with an OpenGL ES 3.0 context, high-DPI aware, resizable,
// vsync; also the input source that turns SDL events into the platform's input (fingers with small
// ids from 0 and pixel positions with the origin at the bottom-left, mouse buttons and position,
// wheel, keys, text).
//
//   std::string err;
//   auto window = dx::SdlWindow::Create({"Dexilo", 1280, 720}, &err);
//   if (!window) { dx::Log::Error(err); return 1; }
//   auto device = dx::GlesDevice::Create(*window, &err);
//   dx::FrameRenderer frames(engine, *device, window.get());
//   return dx::RunWindowLoop(engine, *window);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/GraphicsContext.h"

namespace dx {

class Engine;

struct WindowOptions {
    std::string title = "Dexilo";
    int width = 1280, height = 720;  // in screen points
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;
};

class SdlWindow final : public GraphicsContext, public InputSource {
  public:
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options, std::string* error = nullptr);
    ~SdlWindow() override;

    int width() const override { return drawableW_; }
    int height() const override { return drawableH_; }
    bool hasWindow() const override { return true; }
    bool MakeCurrent() override;
    void Present() override;
    std::string description() const override;

    void Pump(InputState& input) override;
    // The user closed the window (or the system asked the app to quit).
    bool closeRequested() const { return closeRequested_; }
    // Resizes the window (points); the drawable follows.
    void SetSize(int w, int h);
    void SetVsync(bool on);
    void SetTitle(const std::string& title);
    // Starts or stops text input (the on-screen keyboard on touch devices); `rect` is the text
    // field's screen rectangle in pixels, origin bottom-left, for placing candidates or the keyboard.
    void SetTextInput(bool on, float x, float y, float w, float h);
    // Called on the main thread, during Pump, for each file dropped onto the window.
    std::function<void(const std::string&)> onFileDropped;

  private:
    SdlWindow() = default;
    void UpdateSize();
    int FingerSlot(std::int64_t sdlFinger, bool create);

    void* window_ = nullptr;
    void* gl_ = nullptr;
    int drawableW_ = 0, drawableH_ = 0;
    int pointsW_ = 0, pointsH_ = 0;
    bool closeRequested_ = false;
    std::vector<std::int64_t> fingers_;  // index = our finger id; -1 = free
};

// Runs frames until the window is closed or Application::Quit() is called, honouring
// Application::targetFrameRate (on top of vsync). The window is the engine's input source for the
// duration. Returns the process exit code (0).
int RunWindowLoop(Engine& engine, SdlWindow& window);

}  // namespace dx
