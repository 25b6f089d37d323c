#pragma once
// The OpenGL ES 3.0 render device. Draws into its own framebuffers (colour, view-space normals and
// depth for the screen filters), so windowed and offscreen frames are the same pixels; a window gets
// the finished frame copied to it at EndFrame.
//
// Create() needs a current context. A missing GL feature or a shader that does not compile returns
// nullptr with `error` naming what failed; callers log it and exit cleanly.
#include <memory>
#include <string>

#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderDevice.h"

namespace dx {

struct GlesDeviceOptions {
    int shadowMapSize = 1024;  // per light (they fit tightly around the casters); clamped to the GPU limit
    int maxTextureSize = 0;    // > 0: a lower texture size limit than the GPU's (memory budget)
};

class GlesDevice final : public RenderDevice {
  public:
    static std::unique_ptr<GlesDevice> Create(GraphicsContext& context, std::string* error = nullptr,
                                              GlesDeviceOptions options = {});
    ~GlesDevice() override;

    std::string name() const override;
    int maxTextureSize() const override;

    bool BeginFrame(int width, int height) override;
    void DrawView(const ViewDesc& view, std::span<const DrawItem> items,
                  std::span<const LightDesc> lights) override;
    void ApplyFilters(const FilterSettings& filters) override;
    void DrawUi(const UiBatch& batch) override;
    void EndFrame() override;
    Image ReadFrame(bool includeUi) override;

    void ReleaseMesh(std::uint32_t handle) override;
    void ReleaseTexture(std::uint32_t handle) override;

    GraphicsContext& context() { return context_; }

    struct Impl;

  private:
    GlesDevice(GraphicsContext& context, GlesDeviceOptions options);
    GraphicsContext& context_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dx
