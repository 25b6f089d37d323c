/*
 * Tests whether a world XY point lies inside a flat box or circle carried by a scene node. Both
 * tests read the node's matrix on every call and keep nothing, so a moved node or an edited field
 * counts at once. The ray query in Physics2D takes the plane from depth(), then asks OverlapPoint
 * about the spot where the ray meets it.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

namespace dx {

DX_REFLECT_BEGIN(Collider2D, Component)
DX_FIELD(enabled)
DX_FIELD(offset)
DX_REFLECT_END()

DX_REFLECT_BEGIN(BoxCollider2D, Collider2D)
DX_FIELD(size)
DX_REFLECT_END()

DX_REFLECT_BEGIN(CircleCollider2D, Collider2D)
DX_FIELD(radius)
DX_REFLECT_END()

namespace {
Vector2 XY(Vector3 v) {
    return {v.x, v.y};
}
}  // namespace

bool Collider2D::takesPart() const {
    return enabled && !destroyPending() && !object().destroyPending() && object().activeInHierarchy();
}

float Collider2D::depth() const {
    return node().TransformPoint(Vector3(offset)).z;
}

bool BoxCollider2D::OverlapPoint(Vector2 p) const {
    // The rectangle maps to a parallelogram c + s*u + t*v with |s|, |t| <= 1/2.
    const Matrix4x4& m = node().localToWorldMatrix();
    const Vector2 c = XY(m.MultiplyPoint3x4(Vector3(offset)));
    const Vector2 u = XY(m.MultiplyVector({size.x, 0, 0}));
    const Vector2 v = XY(m.MultiplyVector({0, size.y, 0}));
    const float det = u.x * v.y - u.y * v.x;
    if (det == 0 || !std::isfinite(det)) return false;  // flattened to a line: no area
    const Vector2 d = p - c;
    // Solves d = s*u + t*v by Cramer's rule. With u = (2, 0), v = (0, 1) and d = (1, 0.5), det is
    // 2 and s and t are both 0.5: a corner, still inside.
    const float s = (d.x * v.y - d.y * v.x) / det;
    const float t = (u.x * d.y - u.y * d.x) / det;
    return std::fabs(s) <= 0.5f && std::fabs(t) <= 0.5f;
}

bool CircleCollider2D::OverlapPoint(Vector2 p) const {
    const Matrix4x4& m = node().localToWorldMatrix();
    const Vector2 c = XY(m.MultiplyPoint3x4(Vector3(offset)));
    const float scale = std::max(XY(m.MultiplyVector(Vector3::right())).magnitude(),
                                 XY(m.MultiplyVector(Vector3::up())).magnitude());
    const float r = std::fabs(radius) * scale;
    return (p - c).sqrMagnitude() <= r * r;
}

}  // namespace dx
