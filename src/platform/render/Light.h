#pragma once
// A light on a scene object: directional lights shine along the node's forward axis, point lights
// from the node's position out to `range`. Colour × intensity is what surfaces receive. Each of the
// first three shadowed lights of a view gets a shadow map (soft: wider filter).
#include "platform/math/Math.h"
#include "platform/render/RenderDevice.h"
#include "platform/scene/Behaviour.h"

namespace dx {

enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
    DX_REFLECTED(Light)
  public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;  // 0..1

    // The record the render device takes.
    LightDesc Describe() const;
};

}  // namespace dx
