#pragma once
// A sphere by centre and radius, used by the inside tests and random placement.
#include "platform/math/Vector3.h"

class Sfera {
  public:
    dx::Vector3 origineSfera;  // centre, world units
    float raggioSfera = 0;     // radius, world units

    Sfera() = default;
    Sfera(dx::Vector3 origine, float raggio) : origineSfera(origine), raggioSfera(raggio) {}
};
