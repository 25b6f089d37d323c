/*
 * Builds, converts and blends rotation quaternions, and composes, applies and inverts 4x4
 * matrices. Rotations reach quaternion form from an axis and angle, from Euler angles, or from an
 * orthonormal basis that LookRotation derives and FromBasis converts. Blending by slerp runs
 * through SlerpUnclamped, which Slerp feeds with a clamped fraction and RotateTowards with one
 * measured by Angle. Degenerate input falls back to a fixed result, such as identity for a zero
 * axis or a zero matrix for a singular inverse. The functions keep no state between calls, and a
 * matrix product applies its right-hand factor first.
 */
#include "platform/math/Math.h"

#include <cmath>

namespace dx {

namespace {
// Double versions of the mathf factors, so the double trigonometry below is not limited to float
// precision.
constexpr double kD2R = 3.14159265358979323846 / 180.0;
constexpr double kR2D = 180.0 / 3.14159265358979323846;

// Expects perpendicular unit vectors. Each branch solves first for a component known to be large
// and divides by it, because dividing by one near zero would magnify rounding errors.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Columns r, u, f of the rotation matrix.
    double m00 = r.x, m10 = r.y, m20 = r.z;
    double m01 = u.x, m11 = u.y, m21 = u.z;
    double m02 = f.x, m12 = f.y, m22 = f.z;
    double tr = m00 + m11 + m22;
    double qx, qy, qz, qw;
    // Here tr + 1 equals 4w², so s is 4w. The identity basis has tr = 3, giving s = 4 and qw = 1.
    if (tr > 0) {
        double s = std::sqrt(tr + 1.0) * 2;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        // x is the largest component and s is 4x. A half turn about x has diagonal 1, -1, -1, so s
        // = 4, qx = 1 and qw = 0. The next two branches do the same for y and z.
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return Quaternion(float(qx), float(qy), float(qz), float(qw)).normalized();
}
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    // An axis without a usable direction means no rotation, and leaving here avoids the division
    // by len.
    if (len < 1e-12 || !std::isfinite(len)) return identity();
    double h = degrees * kD2R * 0.5;
    // Dividing by len normalises the axis in the same step. For 90 degrees about (0, 2, 0), s is
    // 0.7071 / 2, so y and w both come out as 0.7071.
    double s = std::sin(h) / len;
    return {float(axis.x * s), float(axis.y * s), float(axis.z * s), float(std::cos(h))};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    // Applied about Z first, then X, then Y: q = qy * qx * qz.
    double hx = ex * kD2R * 0.5, hy = ey * kD2R * 0.5, hz = ez * kD2R * 0.5;
    double cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy);
    double cz = std::cos(hz), sz = std::sin(hz);
    // qy*qx = (cy*sx, sy*cx, -sy*sx, cy*cx)
    double ax = cy * sx, ay = sy * cx, az = -sy * sx, aw = cy * cx;
    // (a) * qz, qz = (0, 0, sz, cz)
    double qx = ax * cz + ay * sz;
    double qy = ay * cz - ax * sz;
    double qz = aw * sz + az * cz;
    double qw = aw * cz - az * sz;
    return {float(qx), float(qy), float(qz), float(qw)};
}

// Inverts Euler by reading angles from the rotation matrix Ry * Rx * Rz, where m12 is -sin(x).
// Only the matrix entries that are needed get computed.
Vector3 Quaternion::eulerAngles() const {
    double qx = x, qy = y, qz = z, qw = w;
    double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n < 1e-20) return {};
    // Dividing by the squared length makes the entries correct for quaternions that are not unit
    // length.
    double s = 2.0 / n;
    double m00 = 1 - s * (qy * qy + qz * qz);
    double m02 = s * (qx * qz + qw * qy);
    double m10 = s * (qx * qy + qw * qz);
    double m11 = 1 - s * (qx * qx + qz * qz);
    double m12 = s * (qy * qz - qw * qx);
    double m20 = s * (qx * qz - qw * qy);
    double m22 = 1 - s * (qx * qx + qy * qy);
    double ex, ey, ez;
    // With x at 90 degrees, the Y and Z turns share one axis and only y - z can be recovered. It
    // is all given to y, with z set to 0.
    if (m12 < -0.999999) {
        ex = 90.0;
        ey = std::atan2(-m20, m00) * kR2D;
        ez = 0.0;
    } else if (m12 > 0.999999) {
        // At -90 degrees the recoverable angle is y + z, again reported as y.
        ex = -90.0;
        ey = std::atan2(-m20, m00) * kR2D;
        ez = 0.0;
    } else {
        ex = std::asin(-m12) * kR2D;
        ey = std::atan2(m02, m22) * kR2D;
        ez = std::atan2(m10, m11) * kR2D;
    }
    // Wrapping means negative angles do not survive a round trip: an x of -30 comes back as 330.
    return {mathf::Repeat360(float(ex)), mathf::Repeat360(float(ey)), mathf::Repeat360(float(ez))};
}

Quaternion Quaternion::normalized() const {
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    // Covers zero, NaN and infinite components, so callers get a usable rotation instead of a
    // division by zero.
    if (n < 1e-12 || !std::isfinite(n)) return identity();
    return {float(x / n), float(y / n), float(z / n), float(w / n)};
}

bool Quaternion::isFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = normalized();
    // q and -q are the same rotation. Keeping w non-negative limits the reported angle to 180
    // degrees.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    // s is the sine of the half angle. The max keeps rounding from putting a negative number under
    // the root.
    double s = std::sqrt(std::max(0.0, 1.0 - double(q.w) * q.w));
    degrees = float(2.0 * std::acos(mathf::Clamp(q.w, -1.0f, 1.0f)) * kR2D);
    // With almost no rotation the axis is undefined, so a fixed unit axis is returned rather than
    // dividing by a tiny s.
    if (s < 1e-6) {
        axis = Vector3::right();
    } else {
        axis = {float(q.x / s), float(q.y / s), float(q.z / s)};
    }
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    // normalized() returns zero for a very short vector, which leaves no direction to face.
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Forward parallel to up: any perpendicular right will do.
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::right() : Vector3::forward(), f);
        // The first cross product is already perpendicular to f; this one turns it a quarter turn
        // about f. For f = (0, 1, 0) it goes from (0, 0, 1) to (1, 0, 0), so looking straight up
        // keeps right on world right.
        r = Vector3::Cross(f, r);
    }
    r = r.normalized();
    // up only hints at the roll and need not be perpendicular to forward, so the true up is
    // rebuilt from f and r.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() < 1e-12f || b.sqrMagnitude() < 1e-12f) return identity();
    float d = Vector3::Dot(a, b);
    // Directions within about 0.08 degrees count as equal, since their cross product is too short
    // to give a reliable axis.
    if (d > 0.999999f) return identity();
    // For opposite directions the cross product vanishes, yet a half turn about any perpendicular
    // axis works. World up replaces world right when a lies along x.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    return AngleAxis(Vector3::Angle(a, b), Vector3::Cross(a, b));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, so the result is the shorter angle, from 0 to
    // 180.
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    // Angles below roughly 0.05 degrees collapse to exactly 0, which RotateTowards tests for.
    if (d > 0.9999999f) return 0.0f;
    return float(2.0 * std::acos(std::min(d, 1.0f)) * kR2D);
}

// Expects unit inputs. A t outside 0 to 1 extrapolates along the same arc.
Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    double dot = Dot(a, b);
    Quaternion bb = b;
    // A negative dot means b is the far representation of its rotation, so negating it takes the
    // shorter arc.
    if (dot < 0) {
        dot = -dot;
        bb = {-b.x, -b.y, -b.z, -b.w};
    }
    double wa, wb;
    // Near-equal inputs would make sin(th) almost zero below, so plain linear weights are used and
    // the final normalisation restores unit length.
    if (dot > 0.9995) {
        wa = 1.0 - t;
        wb = t;
    } else {
        double th = std::acos(dot);
        double st = std::sin(th);
        wa = std::sin((1.0 - t) * th) / st;
        wb = std::sin(t * th) / st;
    }
    return Quaternion(float(a.x * wa + bb.x * wb), float(a.y * wa + bb.y * wb), float(a.z * wa + bb.z * wb),
                      float(a.w * wa + bb.w * wb))
        .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, mathf::Clamp01(t));
}

// Blends components linearly and renormalises, which needs no trigonometry but does not turn at a
// constant rate. The sign flip picks the shorter way, as in SlerpUnclamped.
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = mathf::Clamp01(t);
    float s = Dot(a, b) < 0 ? -1.0f : 1.0f;
    return Quaternion(a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
                      a.w + (b.w * s - a.w) * t)
        .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero and lands exactly on the target.
    if (angle == 0.0f) return to;
    // With 90 degrees left and maxDegrees 30, t is 1/3. The cap at 1 prevents overshoot, while a
    // negative maxDegrees turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

// ---- Matrix4x4 ----

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 m;
    m.c[3] = {t.x, t.y, t.z, 1};
    return m;
}

// Assumes a unit quaternion: unlike eulerAngles it does not divide by the squared length, so other
// lengths would distort the matrix.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 m;
    m.at(0, 0) = 1 - 2 * (y * y + z * z);
    m.at(0, 1) = 2 * (x * y - w * z);
    m.at(0, 2) = 2 * (x * z + w * y);
    m.at(1, 0) = 2 * (x * y + w * z);
    m.at(1, 1) = 1 - 2 * (x * x + z * z);
    m.at(1, 2) = 2 * (y * z - w * x);
    m.at(2, 0) = 2 * (x * z - w * y);
    m.at(2, 1) = 2 * (y * z + w * x);
    m.at(2, 2) = 1 - 2 * (x * x + y * y);
    return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 m;
    m.at(0, 0) = s.x;
    m.at(1, 1) = s.y;
    m.at(2, 2) = s.z;
    return m;
}

// Equals Translate(t) * Rotate(r) * Scale(s) without the full products: scaling on the right
// multiplies whole columns, and translation only fills the last one.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 m = Rotate(r);
    for (int i = 0; i < 3; ++i) {
        float k = i == 0 ? s.x : (i == 1 ? s.y : s.z);
        for (int j = 0; j < 3; ++j) m.c[i][j] *= k;
    }
    m.c[3] = {t.x, t.y, t.z, 1};
    return m;
}

// Needs a non-zero aspect and n different from f. A point at z = -n gets clip z = -n and w = n, so
// depth -1; one at z = -f gets depth 1.
Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
    Matrix4x4 m = zero();
    float t = 1.0f / std::tan(fovY * mathf::kDeg2Rad * 0.5f);
    m.at(0, 0) = t / aspect;
    m.at(1, 1) = t;
    m.at(2, 2) = (f + n) / (n - f);
    m.at(2, 3) = 2.0f * f * n / (n - f);
    // Copies -z into w, so the later divide shrinks distant points.
    m.at(3, 2) = -1.0f;
    return m;
}

// Maps each range linearly onto -1 to 1, so opposite bounds must differ. With l = 0 and r = 10 the
// scale is 0.2 and the offset -1, sending x = 5 to 0.
Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 m;
    m.at(0, 0) = 2.0f / (r - l);
    m.at(1, 1) = 2.0f / (t - b);
    m.at(2, 2) = -2.0f / (f - n);
    m.at(0, 3) = -(r + l) / (r - l);
    m.at(1, 3) = -(t + b) / (t - b);
    m.at(2, 3) = -(f + n) / (f - n);
    return m;
}

Matrix4x4 Matrix4x4::LookAtView(Vector3 eye, Vector3 target, Vector3 up) {
    Vector3 f = (target - eye).normalized();
    Vector3 s = Vector3::Cross(f, up).normalized();  // right-handed view space
    // Looking along up leaves no side vector, so world right stands in for up.
    if (s.sqrMagnitude() < 1e-12f) s = Vector3::Cross(f, Vector3::right()).normalized();
    Vector3 u = Vector3::Cross(s, f);
    Matrix4x4 m;
    m.at(0, 0) = s.x;
    m.at(0, 1) = s.y;
    m.at(0, 2) = s.z;
    m.at(1, 0) = u.x;
    m.at(1, 1) = u.y;
    m.at(1, 2) = u.z;
    // The view looks down -z, so the third row holds the reversed forward direction.
    m.at(2, 0) = -f.x;
    m.at(2, 1) = -f.y;
    m.at(2, 2) = -f.z;
    // These offsets are the rotated, negated eye position, which places the eye at the view
    // origin.
    m.at(0, 3) = -Vector3::Dot(s, eye);
    m.at(1, 3) = -Vector3::Dot(u, eye);
    m.at(2, 3) = Vector3::Dot(f, eye);
    return m;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    // The product goes into a separate matrix, so both operands stay intact while they are read.
    Matrix4x4 r = zero();
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // Points that project to w = 0 are returned undivided instead of becoming infinite.
    float w = r.w != 0.0f ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

// Ignores the bottom row, so it suits affine matrices; a projection needs MultiplyPoint.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.at(i, j) = at(j, i);
    return r;
}

// Uses cofactors: inv collects the adjugate, which is then divided by the determinant. m and inv
// share the flat column-major order, with element (row, col) at index col * 4 + row.
Matrix4x4 Matrix4x4::inverse() const {
    const float* m = data();
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first column, reusing cofactors already computed.
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // A singular matrix yields all zeros, not identity, so callers must cope with a result that
    // maps everything to the origin. A uniform scale of 0.001 has determinant 1e-9 and still
    // inverts.
    if (std::fabs(det) < 1e-30) return zero();
    det = 1.0 / det;
    Matrix4x4 r;
    float* o = &r.c[0][0];
    for (int i = 0; i < 16; ++i) o[i] = float(inv[i] * det);
    return r;
}

}  // namespace dx
