/*
 * Holds colours as floats for arithmetic and blending, and as bytes for compact storage. Float
 * results are not clamped, so sums may leave 0..1 until Color32::From brings them back into range;
 * ToColor goes the other way.
 */
#pragma once
// Colour with float channels (nominally 0..1) and its 8-bit form.
#include <cmath>
#include <cstdint>

#include "platform/math/Mathf.h"

namespace dx {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    // Green and blue are 235/255 and 4/255, so this is not pure red plus green.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }

    // The operators treat alpha like the other channels: adding two opaque colours gives an alpha
    // of 2.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    // Clamping t keeps the result between x and y; LerpUnclamped extrapolates, so t = 2 gives 2y -
    // x.
    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, mathf::Clamp01(t)); }
    static Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
    bool isFinite() const {
        return std::isfinite(r) && std::isfinite(g) && std::isfinite(b) && std::isfinite(a);
    }
};

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Rounds each clamped channel to the nearest of 0..255.
    static Color32 From(Color c) {
        // NaN and both infinities become 0 before clamping, so the cast only sees 0..255. Example:
        // 0.5 gives 127.5, which lround takes to 128.
        auto q = [](float v) {
            return static_cast<std::uint8_t>(
                std::lround(mathf::Clamp01(std::isfinite(v) ? v : 0.0f) * 255.0f));
        };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    constexpr bool operator==(const Color32&) const = default;
};

}  // namespace dx
