#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace dx {
namespace {

// Visits the colliders of type C that take part and whose object's layer is in the mask, in
// depth-first scene order. False when there is no engine to ask.
template <class C, class Fn>
bool ForEachCollider(uint32_t layerMask, const char* query, Fn&& fn) {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Warning(std::string("PHYSICS: ") + query + " without an engine hits nothing");
        return false;
    }
    // The engine's list holds the colliders on active objects as they are now, and nothing here
    // changes the scene: of takesPart() only the collider's own flags are left to ask.
    for (C* c : engine->ObjectsOfType<C>()) {
        const SceneObject& o = c->object();
        if (!(layerMask & LayerBit(o.layer())) || !c->enabled || c->destroyPending() || o.destroyPending())
            continue;
        if (!fn(*c)) break;
    }
    return true;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    bool found = false;
    RaycastHit best, h;
    ForEachCollider<Collider>(layerMask, "Raycast", [&](Collider& c) {
        if (c.Raycast(ray, h, maxDistance) && (!found || h.distance < best.distance)) {
            best = h;
            found = true;
        }
        return true;
    });
    if (found) hit = best;
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
    RaycastHit unused;
    return Raycast(ray, unused, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    RaycastHit h;
    ForEachCollider<Collider>(layerMask, "RaycastAll", [&](Collider& c) {
        if (c.Raycast(ray, h, maxDistance)) hits.push_back(h);
        return true;
    });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics2D::GetRayIntersection(const Ray& ray, RaycastHit2D& hit, float maxDistance, uint32_t layerMask) {
    bool found = false;
    float best = 0;
    Vector3 bestPoint;
    Collider2D* bestCollider = nullptr;
    if (!(maxDistance >= 0) || ray.direction.z == 0 || !ray.origin.isFinite()) return false;
    ForEachCollider<Collider2D>(layerMask, "GetRayIntersection", [&](Collider2D& c) {
        const float t = (c.depth() - ray.origin.z) / ray.direction.z;
        if (!(t >= 0 && t <= maxDistance) || (found && t >= best)) return true;
        const Vector3 p = ray.GetPoint(t);
        if (c.OverlapPoint({p.x, p.y})) {
            found = true;
            best = t;
            bestPoint = p;
            bestCollider = &c;
        }
        return true;
    });
    if (!found) return false;
    hit.point = bestPoint;
    hit.distance = best;
    hit.collider = Ref<Collider2D>(bestCollider);
    return true;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) {
    Collider2D* found = nullptr;
    ForEachCollider<Collider2D>(layerMask, "OverlapPoint", [&](Collider2D& c) {
        if (c.OverlapPoint(point)) found = &c;
        return found == nullptr;
    });
    return found;
}

}  // namespace dx
