#pragma once
// Turns the canvases into the renderer's UI batch each frame.
//
//   dx::UiRenderer::Install(frameRenderer);   // once: paints every frame after the screen filters
//   dx::UiRenderer::Paint(batch);             // or fill a batch yourself
//
// Layers draw bottom first (root canvases and override canvases by sortingOrder), graphics in
// hierarchy order. Everything is in screen pixels; rects follow their nodes' rotation and scale.
// Graphics under a RectMask are clipped to it; text is clipped to its own rectangle.
#include <memory>

#include "platform/math/Math.h"

namespace dx {

class FrameRenderer;
class Texture;
class UiBatch;
class UIRect;
class TextBase;
struct TextLayoutResult;

class UiPainter {
  public:
    // A painter without a batch only lays out (it warms the font atlases).
    explicit UiPainter(UiBatch* batch) : batch_(batch) {}
    bool drawing() const { return batch_ != nullptr; }

    void PushClip(Rect screenRect);
    void PopClip();

    // Fills `local` (a rectangle in r's own space) as placed by r's node. radius and border in
    // canvas units; border > 0 draws only an outline. A node scaled to zero draws nothing.
    void Fill(const UIRect& r, Rect local, Color c, float radius = 0, float border = 0,
              const std::shared_ptr<Texture>& tex = nullptr, Rect uv = Rect(0, 0, 1, 1));
    // The glyphs of a layout made in r's space, shifted by `offset` (canvas units).
    void Glyphs(const UIRect& r, const TextLayoutResult& layout, Vector2 offset = Vector2::zero());
    // On-screen pixels per canvas unit of r (the larger of its two axes).
    static float PixelsPerUnit(const UIRect& r);

  private:
    UiBatch* batch_;
};

struct UiRenderer {
    // Lays out the canvases and adds every visible graphic to `batch`.
    static void Paint(UiBatch& batch);
    // Adds Paint as a UI painter of `frames`; returns the painter id.
    static int Install(FrameRenderer& frames);
};

}  // namespace dx
