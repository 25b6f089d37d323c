#pragma once
// A half-line from an origin along a unit direction. The constructors normalise the direction, so
// distances along a ray are world units; a zero direction stays zero and hits nothing.
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dx {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length, or zero for a degenerate ray

    constexpr Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Ray2D {
    Vector2 origin;
    Vector2 direction;  // unit length, or zero for a degenerate ray

    constexpr Ray2D() = default;
    Ray2D(Vector2 origin_, Vector2 direction_) : origin(origin_), direction(direction_.normalized()) {}

    Vector2 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace dx
