#pragma once
// The platform's uniform random source: one process-wide xoshiro128** generator.
//
// Deterministic per seed: after InitState(s) the same calls give the same values on every machine.
// Before the first InitState the state is seeded from the system's entropy source. Main thread only.
#include <cstdint>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dx {

class Random {
  public:
    static void InitState(uint32_t seed);

    // Integer in [min, maxExclusive), unbiased; min when maxExclusive <= min.
    static int Range(int min, int maxExclusive);
    // Float in [min, maxInclusive], both ends reachable; the order of the bounds does not matter.
    static float Range(float min, float maxInclusive);
    // Float in [0, 1], both ends included (2^24 + 1 evenly spaced values).
    static float Value();

    // Uniform point in the unit ball, on the unit sphere, in the unit disc.
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();

    // Raw 32 bits of the generator, for code that builds its own distributions.
    static uint32_t NextUInt();
};

}  // namespace dx
