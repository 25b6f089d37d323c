#pragma once
// The renderer's narrow interface. Scene code never issues GL calls: it turns cameras, lights and
// renderers into the plain records below and hands them to a RenderDevice, which draws them.
//
//   GlesDevice  OpenGL ES 3.0 (window or offscreen context)       GlesDevice.h
//   NullDevice  records what it was given; for headless logic tests NullDevice.h
//
// One frame:
//   BeginFrame(w, h)                       screen size in pixels; false = nothing to draw (zero size)
//   DrawView(view, items, lights)          once per camera, in camera order
//   ApplyFilters(filters)                  post passes, fixed order (FilterKind)
//   DrawUi(batch)                          the UI pass, on top of the filtered picture
//   EndFrame()                             to the window, if any
//   ReadFrame(includeUi)                   the last frame as RGB8 of the screen size
// Main thread only. One device is current at a time (the last one created); meshes and textures
// free their GPU copies on it when they die.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"

namespace dx {

class Material;
class Texture;
class UiBatch;

struct DrawItem {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    Matrix4x4 localToWorld;
    // Skinned meshes: one matrix a bone, already bone-to-world × bind pose (localToWorld is then
    // ignored); empty for rigid meshes. Must stay valid until DrawView returns.
    std::span<const Matrix4x4> skin;
    Bounds worldBounds;
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;  // among transparent items: lower first, then back to front
};

enum class LightType { Directional, Point };

struct LightDesc {
    LightType type = LightType::Directional;
    Vector3 position;
    Vector3 direction{0, 0, 1};  // the way the light travels (directional)
    Color color = Color::white();
    float intensity = 1;
    float range = 10;  // point lights: where the light has faded to nothing
    bool shadows = false;
    float shadowStrength = 1;  // 0 = no darkening, 1 = full
    float shadowSoftness = 1;  // filter radius in shadow-map texels
};

// Lights a view takes; extra lights are dropped (logged once). Shadows: the first kMaxShadows.
inline constexpr int kMaxLights = 4;
inline constexpr int kMaxShadows = 3;

struct ViewDesc {
    Matrix4x4 worldToCamera;  // view space looks down -z (OpenGL convention)
    Matrix4x4 projection;     // OpenGL clip space
    Vector3 position;
    Rect viewport;  // pixels, origin bottom-left
    bool clearColor = true;
    bool clearDepth = true;
    Color background{0.19f, 0.30f, 0.47f, 1};
    Color ambient{0.25f, 0.25f, 0.28f, 1};
    // Swaps which winding counts as front while this view draws (a mirrored projection).
    bool invertCulling = false;
    float nearClip = 0.3f, farClip = 1000;
    bool orthographic = false;
};

// Post passes, applied in this order when switched on.
enum class FilterKind {
    Crease,      // darkened creases and silhouettes from depth and normal edges
    ScreenTone,  // manga: black and white with halftone dots for the greys
    InkLine,     // manga: clean ink outlines and hatching on white paper
    PaperGrain,  // the colour picture printed on textured paper
    Pencil,      // graphite / charcoal shading with hatching strokes on paper
    Comics,      // posterised flat colours with heavy ink lines
    Blueprint,   // blue paper, white edge lines and a faint grid
    Fisheye,     // barrel distortion; negative amounts bend the other way
    Antialias,   // FXAA
    Count
};
const char* FilterName(FilterKind k);

struct FilterSettings {
    bool enabled[int(FilterKind::Count)] = {};
    float fisheyeAmount = 0.35f;
    float creaseStrength = 1;
    bool on(FilterKind k) const { return enabled[int(k)]; }
    void Set(FilterKind k, bool on) { enabled[int(k)] = on; }
    bool any() const;
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int programChanges = 0;
    int materialChanges = 0;
    int shadowPasses = 0;   // shadow maps the view samples
    int shadowRedraws = 0;  // of those, drawn anew this frame (the others were still right)
    int filterPasses = 0;
    int uiDrawCalls = 0;
};

class RenderDevice {
  public:
    RenderDevice();
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    static RenderDevice* Current();
    // The live device with this serial, or nullptr once it is gone.
    static RenderDevice* FindBySerial(std::uint64_t serial);
    std::uint64_t serial() const { return serial_; }

    virtual std::string name() const = 0;
    virtual int maxTextureSize() const = 0;

    virtual bool BeginFrame(int width, int height) = 0;
    virtual void DrawView(const ViewDesc& view, std::span<const DrawItem> items,
                          std::span<const LightDesc> lights) = 0;
    virtual void ApplyFilters(const FilterSettings& filters) = 0;
    virtual void DrawUi(const UiBatch& batch) = 0;
    virtual void EndFrame() = 0;
    // The last finished frame (after filters; with or without the UI) as RGB8, top row first, of the
    // screen size. Empty (logged) before the first frame.
    virtual Image ReadFrame(bool includeUi) = 0;

    int frameWidth() const { return width_; }
    int frameHeight() const { return height_; }
    const FrameStats& stats() const { return stats_; }

    // Resource copies for meshes / textures (called from their destructors).
    virtual void ReleaseMesh(std::uint32_t handle) = 0;
    virtual void ReleaseTexture(std::uint32_t handle) = 0;

  protected:
    // True when `slot` holds a copy on this device of version `version`.
    bool IsCurrent(const GpuSlot& slot, std::uint64_t version) const {
        return slot.device == serial_ && slot.handle != 0 && slot.version == version;
    }
    int width_ = 0, height_ = 0;
    FrameStats stats_;

  private:
    std::uint64_t serial_;
};

}  // namespace dx
