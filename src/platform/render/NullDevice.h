#pragma once
// A render device that draws nothing and remembers what it was asked to draw, for logic tests that
// run the scene without a GPU. ReadFrame gives the screen size filled with the last view's
// background colour, so capture code paths work headless.
#include <vector>

#include "platform/render/RenderDevice.h"
#include "platform/render/UiBatch.h"

namespace dx {

class NullDevice final : public RenderDevice {
  public:
    struct RecordedView {
        ViewDesc view;
        std::vector<DrawItem> items;  // spans inside point at frame data; do not dereference later
        std::vector<LightDesc> lights;
    };

    std::string name() const override { return "null"; }
    int maxTextureSize() const override { return 8192; }

    bool BeginFrame(int width, int height) override;
    void DrawView(const ViewDesc& view, std::span<const DrawItem> items,
                  std::span<const LightDesc> lights) override;
    void ApplyFilters(const FilterSettings& filters) override { filters_ = filters; }
    void DrawUi(const UiBatch& batch) override;
    void EndFrame() override { ++frames_; }
    Image ReadFrame(bool includeUi) override;
    void ReleaseMesh(std::uint32_t) override {}
    void ReleaseTexture(std::uint32_t) override {}

    // What the last frame was given.
    const std::vector<RecordedView>& views() const { return views_; }
    const FilterSettings& filters() const { return filters_; }
    std::size_t uiVertexCount() const { return uiVertices_; }
    int frames() const { return frames_; }

  private:
    std::vector<RecordedView> views_;
    FilterSettings filters_;
    std::size_t uiVertices_ = 0;
    int frames_ = 0;
};

}  // namespace dx
