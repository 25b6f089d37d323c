#pragma once
// A half-line from an origin along a unit direction. The constructors normalise the direction, so
// distances along a ray are world units; a zero direction stays zero and hits nothing.
#include "platform/math/Vector3.h"

namespace dx {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length, or zero for a degenerate ray

    constexpr Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace dx
