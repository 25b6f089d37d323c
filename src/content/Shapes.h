#pragma once
// Meshes the content needs beyond the renderer's basic shapes.
#include <memory>

#include "platform/render/Image.h"
#include "platform/render/Mesh.h"

namespace dexilo::content {

// A closed cylinder along Y, centred on the origin.
std::shared_ptr<dx::Mesh> Cylinder(float radius, float height, int segments = 40);
// A light marker: sub-mesh 0 a short grey stem along +Z (the way the light shines), sub-mesh 1 the
// bulb that takes the light's colour.
std::shared_ptr<dx::Mesh> LightMarker(float size);
// A flat ring in the XY plane facing -Z (towards a default camera).
std::shared_ptr<dx::Mesh> Ring(float inner, float outer, int segments = 48);

}  // namespace dexilo::content
