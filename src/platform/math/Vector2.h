/*
 * Provides a small 2D value type with arithmetic, length, interpolation and angle helpers, usable
 * without any setup. Operators return new values, while the compound forms change the vector in
 * place. Length-based helpers build on magnitude and sqrMagnitude, and Lerp clamps its fraction
 * before handing over to LerpUnclamped.
 */
#pragma once
// 2-vector of 32-bit floats. Screen positions use pixels with the origin bottom-left.
#include <cmath>

#include "platform/math/Mathf.h"

namespace dx {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Does not check for s = 0; normalized() makes its own length test first.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    // Exact comparison; use Approx for tolerance.
    constexpr bool operator==(const Vector2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // Vectors no longer than 1e-5 become zero rather than a direction made of rounding noise,
        // so the result is not always unit length.
        return m > 1e-5f ? *this / m : Vector2{};
    }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, mathf::Clamp01(t)); }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Unsigned angle in degrees between two directions, [0, 180].
    static float Angle(Vector2 a, Vector2 b) {
        // Multiplying the squared lengths first needs one square root instead of two.
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the cosine slightly past 1, where acos would return NaN.
        return std::acos(mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * mathf::kRad2Deg;
    }
    // Signed angle from a to b, counterclockwise positive, (-180, 180].
    static float SignedAngle(Vector2 a, Vector2 b) {
        // The sign comes from the 2D cross product: (1, 0) to (0, 1) gives 1, hence +90. Zero
        // counts as positive, so opposite vectors give +180.
        float s = (a.x * b.y - a.y * b.x) >= 0.0f ? 1.0f : -1.0f;
        return Angle(a, b) * s;
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

inline constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

}  // namespace dx
