/*
 * Records each frame's views, filters and UI size and counts the draws, with BeginFrame clearing
 * the previous record.
 */
#include "platform/render/NullDevice.h"

#include "platform/core/Log.h"

namespace dx {

bool NullDevice::BeginFrame(int width, int height) {
    // Cleared before the size check, so a rejected frame leaves empty records but the earlier
    // width and height.
    stats_ = {};
    views_.clear();
    filters_ = {};
    uiVertices_ = 0;
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    return true;
}

void NullDevice::DrawView(const ViewDesc& view, std::span<const DrawItem> items,
                          std::span<const LightDesc> lights) {
    views_.push_back({view, {items.begin(), items.end()}, {lights.begin(), lights.end()}});
    for (const DrawItem& it : items) {
        // Items without a mesh stay in the record but do not count as draws.
        if (!it.mesh) continue;
        ++stats_.drawCalls;
        stats_.triangles += int(it.mesh->triangles(it.submesh).size() / 3);
    }
    // The shadow count is capped over the whole frame, not per view.
    for (const LightDesc& l : lights)
        if (l.shadows && stats_.shadowPasses < kMaxShadows) ++stats_.shadowPasses;
}

void NullDevice::DrawUi(const UiBatch& batch) {
    uiVertices_ += batch.vertices().size();
    stats_.uiDrawCalls += int(batch.commands().size());
}

Image NullDevice::ReadFrame(bool) {
    if (width_ <= 0 || height_ <= 0) {
        Log::Warning("NullDevice::ReadFrame: no frame has been drawn yet");
        return {};
    }
    Image img(width_, height_, PixelFormat::RGB8);
    // A frame without views reads back black.
    Color bg = views_.empty() ? Color::black() : views_.back().view.background;
    img.Fill(Color32::From(bg));
    return img;
}

}  // namespace dx
