/*
 * Stores two end points by value and computes their distance afresh on each call.
 */
#pragma once
// A segment between two points.
#include "platform/math/Vector3.h"

struct Linea {
    dx::Vector3 puntoA;
    dx::Vector3 puntoB;

    Linea() = default;
    Linea(dx::Vector3 a, dx::Vector3 b) : puntoA(a), puntoB(b) {}

    float lunghezza() const { return dx::Vector3::Distance(puntoA, puntoB); }
};
