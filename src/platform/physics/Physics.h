#pragma once
// Scene queries over the colliders of the current engine's open scenes.
//
// Layers: every scene object has a layer 0..31; a mask has bit (1 << layer) set for each layer a
// query may hit. Only colliders that take part (enabled, object active in the hierarchy, not being
// destroyed) are considered. Without a current engine every query logs and hits nothing.
// Equal distances go to the collider met first in depth-first scene order.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/Ray.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"

namespace dx {

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t LayerBit(int layer) {
    return 1u << (layer & 31);
}

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Nearest hit within maxDistance (inclusive); `hit` is left as it was on a miss.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kAllLayers);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = kAllLayers);
    // Every hit within maxDistance, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              uint32_t layerMask = kAllLayers);
};

class Physics2D {
  public:
    // Where a 3D ray (a camera ray) meets a 2D collider's plane inside its shape: the nearest such
    // point within maxDistance (inclusive). Rays parallel to the XY plane meet nothing.
    static bool GetRayIntersection(const Ray& ray, RaycastHit2D& hit, float maxDistance = Physics::kInfinity,
                                   uint32_t layerMask = kAllLayers);
    // The first 2D collider (scene order) whose shape holds the world XY point; nullptr for none.
    static Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = kAllLayers);
};

}  // namespace dx
