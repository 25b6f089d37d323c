#pragma once
// Integer 2-vector, used for integer ranges [x, y).
#include <cstdint>

struct Vector2Int {
    std::int32_t x = 0, y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}
    constexpr bool operator==(const Vector2Int&) const = default;
};
