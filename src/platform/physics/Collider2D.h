#pragma once
// 2D colliders: flat shapes in the world XY plane at the depth (world z) of their node, for touch
// surfaces and 2D content. The shape is given in the node's local XY units and follows the node's
// world placement projected onto XY (position, rotation about z, scale). A collider takes part while
// it is enabled and its object is active in the hierarchy. Queries live in Physics2D (Physics.h).
#include "platform/math/Ray.h"
#include "platform/scene/SceneObject.h"

namespace dx {

class Collider2D;

struct RaycastHit2D {
    Vector3 point;             // world point on the collider's plane
    float distance = 0;        // along the ray, world units
    Ref<Collider2D> collider;  // none when nothing was hit
};

class Collider2D : public Component {
    DX_REFLECTED(Collider2D)
  public:
    bool enabled = true;
    Vector2 offset;  // shape centre in local units

    // Whether a world XY point lies inside the shape (edges included).
    virtual bool OverlapPoint(Vector2 worldPoint) const = 0;
    // World z of the shape's plane.
    float depth() const;
    bool takesPart() const;  // enabled, not being destroyed, object active in the hierarchy
};

// A rectangle of `size` around `offset`; under rotation and scale it becomes a parallelogram.
class BoxCollider2D : public Collider2D {
    DX_REFLECTED(BoxCollider2D)
  public:
    Vector2 size{1, 1};
    bool OverlapPoint(Vector2 worldPoint) const override;
};

// A circle stays a circle: its world radius is `radius` times the larger scale of the node's x and y.
class CircleCollider2D : public Collider2D {
    DX_REFLECTED(CircleCollider2D)
  public:
    float radius = 0.5f;
    bool OverlapPoint(Vector2 worldPoint) const override;
};

}  // namespace dx
