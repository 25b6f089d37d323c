#pragma once
// GLSL ES 3.00 sources of the GLES device (internal to platform/render).
namespace dx::gles {

// Shared by every scene program: vertex layout, the per-view block, skinning.
extern const char* const kSceneVertex;
// One fragment source; KIND_* selects the material model.
extern const char* const kSceneFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kFullscreenVertex;
extern const char* const kCopyFragment;
// Post passes; FILTER_* selects the filter. Shared helpers come first.
extern const char* const kFilterFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace dx::gles
