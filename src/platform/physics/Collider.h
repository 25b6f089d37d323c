#pragma once
// 3D colliders: shapes that ray casts can hit (Physics::Raycast). A collider lives on a scene object;
// its shape is given in the node's local space and follows the node's world placement, scale
// included. A collider takes part while it is enabled and its object is active in the hierarchy.
//
// Rays that start inside a shape do not hit that shape; a ray hits the first surface it enters.
#include "platform/math/Ray.h"
#include "platform/scene/SceneObject.h"

namespace dx {

class Collider;

struct RaycastHit {
    Vector3 point;           // world point where the ray enters the shape
    Vector3 normal;          // unit surface normal at `point`, facing out of the shape
    float distance = 0;      // from the ray's origin to `point`, world units
    Ref<Collider> collider;  // none when nothing was hit
};

class Collider : public Component {
    DX_REFLECTED(Collider)
  public:
    bool enabled = true;

    // Intersects this shape alone (ignoring `enabled`, activity and layers). Fills `hit` and returns
    // true when the ray enters the shape within maxDistance (inclusive).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    bool takesPart() const;  // enabled, not being destroyed, object active in the hierarchy

  protected:
    // Distance along the unit ray to the entry point and the outward normal there; false for a miss.
    virtual bool Intersect(const Ray& ray, float& distance, Vector3& normal) const = 0;
};

// A box of `size` around `center`, both in local units, under the node's full transform.
class BoxCollider : public Collider {
    DX_REFLECTED(BoxCollider)
  public:
    Vector3 center;
    Vector3 size{1, 1, 1};

  protected:
    bool Intersect(const Ray& ray, float& distance, Vector3& normal) const override;

  private:
    // The node's inverse placement, kept while the node stays where it was (SceneNode::changeCount).
    mutable bool toLocalKept_ = false;
    mutable unsigned toLocalFor_ = 0;
    mutable Matrix4x4 toLocal_;
};

// A sphere stays a sphere: its world radius is `radius` times the largest scale of the node's axes.
class SphereCollider : public Collider {
    DX_REFLECTED(SphereCollider)
  public:
    Vector3 center;
    float radius = 0.5f;

  protected:
    bool Intersect(const Ray& ray, float& distance, Vector3& normal) const override;
};

// A capsule along local axis `direction` (0 = X, 1 = Y, 2 = Z): total length `height` including the
// two half-sphere ends. The radius scales with the larger scale of the two other axes, the height with
// the scale of its own axis; a height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
    DX_REFLECTED(CapsuleCollider)
  public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    // World end points of the capsule's core segment and its world radius.
    void WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const;

  protected:
    bool Intersect(const Ray& ray, float& distance, Vector3& normal) const override;
};

}  // namespace dx
