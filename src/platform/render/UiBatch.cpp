/*
 * Collects 2D shapes into one vertex list, one index list and a list of commands, each covering a
 * run of indices that share a texture and clip. Draw calls check their input first, then get a
 * command from CommandFor, append their geometry and add to that command's index count. The top of
 * the clip stack applies at the moment of drawing, so later pushes and pops leave recorded
 * commands unchanged.
 */
#include "platform/render/UiBatch.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace dx {

void UiBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    // Dropping leftover clips keeps an unmatched PushClip from limiting the next frame.
    clips_.clear();
}

void UiBatch::PushClip(Rect r) {
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        float x0 = std::max(r.xMin(), c.xMin()), y0 = std::max(r.yMin(), c.yMin());
        float x1 = std::min(r.xMax(), c.xMax()), y1 = std::min(r.yMax(), c.yMax());
        // Rectangles that don't overlap give size 0, not a negative one. The empty clip is still
        // pushed, so the matching PopClip removes the right entry.
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(r);
}

void UiBatch::PopClip() {
    if (clips_.empty()) {
        Log::Warning("UiBatch::PopClip: no clip rectangle to pop (PushClip/PopClip unbalanced)");
        return;
    }
    clips_.pop_back();
}

// Must run before the caller appends indices, since a new command starts at the current end of the
// list. Only the last command can be reused: joining an earlier one would change the drawing
// order. The reference is valid until the next command is added.
UiCommand& UiBatch::CommandFor(const std::shared_ptr<Texture>& tex) {
    bool clipped = !clips_.empty();
    Rect clip = clipped ? clips_.back() : Rect();
    if (!commands_.empty()) {
        UiCommand& last = commands_.back();
        if (last.texture == tex && last.clipped == clipped && (!clipped || last.clip == clip)) return last;
    }
    UiCommand c;
    c.texture = tex;
    c.clip = clip;
    c.clipped = clipped;
    c.firstIndex = std::uint32_t(indices_.size());
    commands_.push_back(std::move(c));
    return commands_.back();
}

void UiBatch::AddShapeQuad(Rect r, Rect uv, Color c, float radius, float border,
                           const std::shared_ptr<Texture>& tex) {
    // Leaving before CommandFor means that invisible shapes add no command and don't split a run.
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    if (!clips_.empty() && (clips_.back().width <= 0 || clips_.back().height <= 0)) return;
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // Both half sizes are above zero here, so the clamp's upper limit is never below its lower
    // one.
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    Vector4 shape{hw, hh, radius, std::max(0.0f, border)};
    Color32 col = Color32::From(c);
    UiCommand& cmd = CommandFor(tex);
    auto base = std::uint32_t(vertices_.size());
    const Vector2 corner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Vector2& k : corner) {
        UiVertex v;
        v.position = {r.x + k.x * r.width, r.y + k.y * r.height};
        v.uv = {uv.x + k.x * uv.width, uv.y + k.y * uv.height};
        v.color = col;
        // For a 200 × 40 rectangle the corners get local positions (±100, ±20), which match the
        // half sizes in shape whatever the screen position.
        v.local = {(k.x - 0.5f) * r.width, (k.y - 0.5f) * r.height};
        v.shape = shape;
        vertices_.push_back(v);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    cmd.indexCount += 6;
}

void UiBatch::DrawRect(Rect r, Color c) {
    AddShapeQuad(r, Rect(0, 0, 1, 1), c, 0, 0, nullptr);
}

void UiBatch::DrawRoundedRect(Rect r, float radius, Color c, float border) {
    AddShapeQuad(r, Rect(0, 0, 1, 1), c, radius, border, nullptr);
}

void UiBatch::DrawImage(Rect r, const std::shared_ptr<Texture>& tex, Color tint, Rect uv, float radius) {
    AddShapeQuad(r, uv, tint, radius, 0, tex);
}

void UiBatch::DrawQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color c,
                       const std::shared_ptr<Texture>& tex) {
    // The local and shape fields keep their defaults, as this path draws no rounded corners or
    // border.
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = corners[i];
        v[i].uv = uvs[i];
        v[i].color = Color32::From(c);
    }
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(v, idx, tex);
}

void UiBatch::DrawTriangles(std::span<const UiVertex> verts, std::span<const std::uint32_t> indices,
                            const std::shared_ptr<Texture>& tex) {
    if (verts.empty() || indices.size() < 3) return;
    auto base = std::uint32_t(vertices_.size());
    // A trailing incomplete triangle is ignored: of 8 indices, 6 are used.
    std::size_t usable = indices.size() - indices.size() % 3;
    // All used indices are checked before anything is appended, so one bad index drops the whole
    // call and leaves the batch as it was.
    for (std::size_t i = 0; i < usable; ++i)
        if (indices[i] >= verts.size()) {
            Log::Warning("UiBatch::DrawTriangles: index past the vertex list; triangles dropped");
            return;
        }
    UiCommand& cmd = CommandFor(tex);
    vertices_.insert(vertices_.end(), verts.begin(), verts.end());
    // Indices are shifted by the vertices already stored: with 8 of them, index 2 becomes 10.
    for (std::size_t i = 0; i < usable; ++i) indices_.push_back(base + indices[i]);
    cmd.indexCount += std::uint32_t(usable);
}

}  // namespace dx
