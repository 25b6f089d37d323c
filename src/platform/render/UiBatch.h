#pragma once
// The 2D batch the UI toolkit fills each frame and the device draws after the screen filters.
//
//   dx::UiBatch ui;                       // keep one, Clear() it each frame
//   ui.PushClip({0, 0, 400, 300});        // pixels, origin bottom-left, nested clips intersect
//   ui.DrawRoundedRect({10, 10, 200, 40}, 8, {0.1f, 0.1f, 0.1f, 0.8f});
//   ui.DrawImage({20, 20, 16, 16}, atlas, Color::white(), atlas->UvRect(0, 0, 16, 16));
//   ui.PopClip();
//   device.DrawUi(ui);
//
// Coordinates are screen pixels with the origin at the bottom-left (the same as touches). Colours
// are straight (not premultiplied) alpha. Single-channel textures (a glyph atlas) tint with the
// colour. Consecutive draws with the same texture and clip share one GPU draw call. The batch holds
// its textures alive until Clear().
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Math.h"

namespace dx {

class Texture;

struct UiVertex {
    Vector2 position;  // pixels
    Vector2 uv;
    Color32 color;
    Vector2 local;  // position relative to the shape's centre (pixels), for rounded corners
    Vector4 shape;  // half width, half height, corner radius, border width (0 = filled)
};

struct UiCommand {
    std::shared_ptr<Texture> texture;  // null = plain colour
    Rect clip;
    bool clipped = false;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class UiBatch {
  public:
    void Clear();
    bool empty() const { return indices_.empty(); }

    // Clip rectangles nest: each push intersects with the current one.
    void PushClip(Rect r);
    void PopClip();  // unbalanced pops log and are ignored

    void DrawRect(Rect r, Color c);
    // radius is clamped to half the shorter side; border > 0 draws only a ring of that width.
    void DrawRoundedRect(Rect r, float radius, Color c, float border = 0);
    // uv: texture rectangle (Texture::UvRect); radius rounds the image's corners.
    void DrawImage(Rect r, const std::shared_ptr<Texture>& tex, Color tint = Color::white(),
                   Rect uv = Rect(0, 0, 1, 1), float radius = 0);
    // Any quad (e.g. rotated): corners counter-clockwise from the bottom-left.
    void DrawQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color c,
                  const std::shared_ptr<Texture>& tex = nullptr);
    // Raw triangles; indices are relative to `verts`.
    void DrawTriangles(std::span<const UiVertex> verts, std::span<const std::uint32_t> indices,
                       const std::shared_ptr<Texture>& tex = nullptr);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<UiCommand>& commands() const { return commands_; }

  private:
    UiCommand& CommandFor(const std::shared_ptr<Texture>& tex);
    void AddShapeQuad(Rect r, Rect uv, Color c, float radius, float border,
                      const std::shared_ptr<Texture>& tex);
    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiCommand> commands_;
    std::vector<Rect> clips_;
};

}  // namespace dx
