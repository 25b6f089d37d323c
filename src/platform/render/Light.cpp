/*
 * Turns a light component and its node's placement into the record the render device takes,
 * limiting numeric fields on the way, and lists the fields for reflection.
 */
#include "platform/render/Light.h"

#include <algorithm>

namespace dx {

LightDesc Light::Describe() const {
    LightDesc d;
    d.type = type;
    d.position = node().position();
    d.direction = node().forward();
    d.color = color;
    d.intensity = std::max(0.0f, intensity);
    d.range = std::max(0.0f, range);
    d.shadows = shadows != LightShadows::None;
    d.shadowStrength = std::clamp(shadowStrength, 0.0f, 1.0f);
    // Softness is filled in even without shadows; d.shadows tells them apart.
    d.shadowSoftness = shadows == LightShadows::Soft ? 1.0f : 0.5f;
    return d;
}

DX_REFLECT_BEGIN(Light, dx::Behaviour)
DX_FIELD(type)
DX_FIELD(color)
DX_FIELD(intensity)
DX_FIELD(range)
DX_FIELD(shadows)
DX_FIELD(shadowStrength)
DX_REFLECT_END()

}  // namespace dx
