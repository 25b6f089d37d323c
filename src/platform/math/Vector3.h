/*
 * Provides the 3D vector used for positions, directions and scales, plus a four-component
 * companion for matrix work. Values are plain floats, and the helpers return results without
 * touching their arguments. Projection, angles and stepping are built from the dot product, cross
 * product and length, each with a guard for vectors too short to divide by. Interpolation clamps
 * first and then shares the unclamped formula.
 */
#pragma once
// 3-vector of 32-bit floats. Left-handed space: x right, y up, z forward.
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"

namespace dx {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // A Vector2 converts silently with z = 0, but the way back is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engine's
    constexpr explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Compares components exactly, so results that differ only by rounding are unequal and NaN
    // never matches.
    constexpr bool operator==(const Vector3&) const = default;
    // There is no range check: every index other than 0 and 1 selects z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        // Lengths up to 1e-5 give the zero vector, which callers such as LookRotation detect
        // through sqrMagnitude.
        return m > 1e-5f ? *this / m : Vector3{};
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the result. Right crossed with up gives
    // forward.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // Works per component, so the result may mix both inputs. fmin and fmax return the other
    // operand when one is NaN.
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
    // n need not be unit length because dividing by its squared length cancels it. For v = (3, 4,
    // 0) and n = (0, 2, 0) the factor is 8 / 4, giving (0, 4, 0). A zero n yields zero, so
    // ProjectOnPlane then returns v unchanged.
    static Vector3 Project(Vector3 v, Vector3 n) {
        float d = Dot(n, n);
        return d < 1e-15f ? Vector3{} : n * (Dot(v, n) / d);
    }
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 n) { return v - Project(v, n); }
    // Unsigned angle in degrees, [0, 180].
    static float Angle(Vector3 a, Vector3 b) {
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (d < 1e-15f) return 0.0f;
        // The clamp keeps rounding from taking the cosine outside the domain of acos.
        return std::acos(mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * mathf::kRad2Deg;
    }
    // Signed angle from a to b about axis (positive counterclockwise seen looking along the axis).
    static float SignedAngle(Vector3 a, Vector3 b, Vector3 axis) {
        // Only the side of axis on which the cross product falls matters, not its length. From
        // right to forward about up the cross product is (0, -1, 0), so the angle is -90.
        float s = Dot(axis, Cross(a, b)) >= 0.0f ? 1.0f : -1.0f;
        return Angle(a, b) * s;
    }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.magnitude();
        // Returning target itself ends the motion exactly, without overshoot, and also keeps the
        // division below away from zero.
        if (m <= maxDelta || m == 0.0f) return target;
        // From the origin towards (10, 0, 0) with maxDelta 3 this gives (3, 0, 0). A negative
        // maxDelta steps away from the target.
        return cur + d / m * maxDelta;
    }
};

inline constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// Homogeneous vector for Matrix4x4: w = 1 lets translation act on a point, and w = 0 cancels it.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr bool operator==(const Vector4&) const = default;
    // Drops w without dividing by it.
    constexpr Vector3 xyz() const { return {x, y, z}; }
};

}  // namespace dx
