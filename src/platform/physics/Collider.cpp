/*
 * Tests rays against box, sphere and capsule shapes placed by their scene node. Raycast checks the
 * ray, calls the shape's Intersect for an entry distance and world normal, applies the range
 * limit, and only then fills the hit. The box moves the ray into its local space, whereas the
 * sphere and capsule move their shape into world space. In each shape a ray that starts inside
 * reports no hit.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace dx {

// The box's cached matrix and its bookkeeping are left out of these lists, since Intersect
// rebuilds them on demand.
DX_REFLECT_BEGIN(Collider, Component)
DX_FIELD(enabled)
DX_REFLECT_END()

DX_REFLECT_BEGIN(BoxCollider, Collider)
DX_FIELD(center)
DX_FIELD(size)
DX_REFLECT_END()

DX_REFLECT_BEGIN(SphereCollider, Collider)
DX_FIELD(center)
DX_FIELD(radius)
DX_REFLECT_END()

DX_REFLECT_BEGIN(CapsuleCollider, Collider)
DX_FIELD(center)
DX_FIELD(radius)
DX_FIELD(height)
DX_FIELD(direction)
DX_REFLECT_END()

namespace {

// Any index other than 0 and 1 gives forward, so callers clamp or wrap it to 0..2 first.
Vector3 Axis(int i) {
    return i == 0 ? Vector3::right() : (i == 1 ? Vector3::up() : Vector3::forward());
}

// Entry distance into a sphere for a unit ray starting outside it; false when it misses or the ray
// starts inside (or the sphere lies behind).
bool RaySphere(const Ray& ray, Vector3 c, float r, float& t) {
    const Vector3 oc = ray.origin - c;
    const double b = Vector3::Dot(oc, ray.direction);
    const double cc = double(oc.sqrMagnitude()) - double(r) * r;
    if (cc < 0) return false;
    const double disc = b * b - cc;
    if (disc < 0) return false;
    // With a unit direction the quadratic's leading factor is 1, and the smaller root is the
    // entry. From z = -5 towards a unit sphere at the origin, b = -5, cc = 24 and disc = 1, so hit
    // = 4.
    const double hit = -b - std::sqrt(disc);
    if (hit < 0) return false;
    t = float(hit);
    return true;
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    // A segment of zero length is a single point, and the division below would fail.
    if (len2 <= 0) return a;
    return a + ab * std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
}

}  // namespace

// A collider counts only while it is enabled, neither it nor its object awaits destruction, and
// the object is active in its hierarchy. Raycast does not ask this itself.
bool Collider::takesPart() const {
    return enabled && !destroyPending() && !object().destroyPending() && object().activeInHierarchy();
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // Written as a negated comparison so that a NaN maxDistance is rejected along with negative
    // ones; infinity is accepted.
    if (!(maxDistance >= 0) || ray.direction.sqrMagnitude() == 0 || !ray.origin.isFinite()) return false;
    float t = 0;
    Vector3 n;
    // A hit exactly at maxDistance counts. On a miss, hit keeps its earlier contents.
    if (!Intersect(ray, t, n) || !std::isfinite(t) || t > maxDistance) return false;
    hit.point = ray.GetPoint(t);
    hit.normal = n;
    hit.distance = t;
    hit.collider = Ref<Collider>(const_cast<Collider*>(this));
    return true;
}

bool BoxCollider::Intersect(const Ray& ray, float& distance, Vector3& normal) const {
    // In local space the box is axis-aligned; the affine map keeps the ray parameter, so the local
    // entry parameter is the world distance.
    const SceneNode& self = node();
    // Inverting a matrix for each ray would be wasteful, so the inverse is reused until the node's
    // change count differs. Center and size are not part of it and may change freely.
    if (!toLocalKept_ || toLocalFor_ != self.changeCount()) {
        toLocal_ = self.localToWorldMatrix().inverse();
        toLocalFor_ = self.changeCount();
        toLocalKept_ = true;
    }
    const Matrix4x4& toLocal = toLocal_;
    const Vector3 o = toLocal.MultiplyPoint3x4(ray.origin);
    // Must not be normalised: its length carries the scale that keeps local and world distances
    // equal.
    const Vector3 d = toLocal.MultiplyVector(ray.direction);
    if (!o.isFinite() || !d.isFinite()) return false;  // zero scale: no volume to hit

    // Intersects the ray with three pairs of parallel planes, keeping the latest entry and
    // earliest exit. A box of size 2 at the origin, hit from z = -5 along +z, is entered at 4 and
    // left at 6.
    double tEnter = -INFINITY, tExit = INFINITY;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const double half = std::fabs(size[i]) * 0.5;
        const double lo = center[i] - half, hi = center[i] + half;
        // A ray parallel to these planes never crosses them, so it either misses outright or this
        // axis sets no limit.
        if (d[i] == 0) {
            if (o[i] < lo || o[i] > hi) return false;
            continue;
        }
        double t1 = (lo - o[i]) / d[i], t2 = (hi - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
        }
        tExit = std::min(tExit, t2);
        // Entering one pair of planes after leaving another means the ray passes beside the box.
        if (tEnter > tExit) return false;
    }
    // This also rejects the zero matrix that inverse() returns for a collapsed node, as no axis
    // then records an entry.
    if (enterAxis < 0 || tEnter < 0) return false;  // starts inside, or the box is behind

    // Normals transform by the inverse transpose: n_world[j] = sum_i toLocal(i, j) * n_local[i].
    const float sign = d[enterAxis] > 0 ? -1.0f : 1.0f;
    const Vector3 n{toLocal.at(enterAxis, 0) * sign, toLocal.at(enterAxis, 1) * sign,
                    toLocal.at(enterAxis, 2) * sign};
    distance = float(tEnter);
    normal = n.normalized();
    return true;
}

bool SphereCollider::Intersect(const Ray& ray, float& distance, Vector3& normal) const {
    const Matrix4x4& m = node().localToWorldMatrix();
    // The sphere stays round under uneven scale by taking the largest axis scale: scales 1, 2 and
    // 3 with radius 0.5 give 1.5.
    const float scale =
        std::max({m.MultiplyVector(Axis(0)).magnitude(), m.MultiplyVector(Axis(1)).magnitude(),
                  m.MultiplyVector(Axis(2)).magnitude()});
    const Vector3 c = m.MultiplyPoint3x4(center);
    const float r = std::fabs(radius) * scale;
    if (!RaySphere(ray, c, r, distance)) return false;
    normal = (ray.GetPoint(distance) - c).normalized();
    return true;
}

// Reduces the capsule to a world-space core segment and a radius, with height measured from tip to
// tip. The radius follows the larger of the two side scales.
void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const {
    const int axis = std::clamp(direction, 0, 2);
    const Matrix4x4& m = node().localToWorldMatrix();
    const Vector3 along = m.MultiplyVector(Axis(axis));
    const float sAxis = along.magnitude();
    const float sSide = std::max(m.MultiplyVector(Axis((axis + 1) % 3)).magnitude(),
                                 m.MultiplyVector(Axis((axis + 2) % 3)).magnitude());
    worldRadius = std::fabs(radius) * sSide;
    // Height 2 and radius 0.5 leave a half core of 0.5. When the radius exceeds half the height
    // this becomes 0, and the capsule turns into a sphere.
    const float halfCore = std::max(0.0f, std::fabs(height) * sAxis * 0.5f - worldRadius);
    const Vector3 c = m.MultiplyPoint3x4(center);
    const Vector3 dir = sAxis > 0 ? along / sAxis : Vector3{};
    a = c - dir * halfCore;
    b = c + dir * halfCore;
}

bool CapsuleCollider::Intersect(const Ray& ray, float& distance, Vector3& normal) const {
    Vector3 a, b;
    float r = 0;
    WorldSegment(a, b, r);
    // Without this test, a ray starting inside one end could still report entering the other end
    // sphere.
    if ((ray.origin - ClosestOnSegment(a, b, ray.origin)).sqrMagnitude() < r * r) return false;

    // The first entry into the union of the core cylinder (between its end planes) and the two end
    // spheres is the nearest of the entries into each part.
    bool found = false;
    float best = INFINITY, t = 0;
    const Vector3 ba = b - a;
    const double baba = ba.sqrMagnitude();
    if (baba > 0) {
        const Vector3 oa = ray.origin - a;
        const double bard = Vector3::Dot(ba, ray.direction), baoa = Vector3::Dot(ba, oa);
        const double rdoa = Vector3::Dot(ray.direction, oa), oaoa = oa.sqrMagnitude();
        // Quadratic for the infinite cylinder around the segment, scaled by baba to avoid
        // normalising the axis. For a core from y = -0.5 to 0.5 with r = 0.5, a ray from x = -3
        // along +x gives qa = 1, qb = -3, qc = 8.75 and tc = 2.5.
        const double qa = baba - bard * bard;
        const double qb = baba * rdoa - baoa * bard;
        const double qc = baba * oaoa - baoa * baoa - double(r) * r * baba;
        const double h = qb * qb - qa * qc;
        // qa approaches zero when the ray runs along the axis. Such a ray can only enter through
        // an end sphere, so the cylinder is skipped.
        if (qa > 1e-12 * baba && h >= 0) {
            const double tc = (-qb - std::sqrt(h)) / qa;
            // Position along the axis times the segment length, so 0 to baba means between the end
            // planes.
            const double y = baoa + tc * bard;
            if (tc >= 0 && y >= 0 && y <= baba) {
                best = float(tc);
                found = true;
            }
        }
    }
    for (Vector3 end : {a, b}) {
        if (RaySphere(ray, end, r, t) && t < best) {
            best = t;
            found = true;
        }
    }
    if (!found) return false;
    distance = best;
    const Vector3 p = ray.GetPoint(best);
    // The nearest core point gives a sideways normal on the cylinder and a radial one on the caps,
    // with no need to remember which part was hit.
    normal = (p - ClosestOnSegment(a, b, p)).normalized();
    return true;
}

}  // namespace dx
