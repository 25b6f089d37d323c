#include "platform/core/Random.h"

#include <cmath>
#include <random>

#include "platform/math/Mathf.h"

namespace dx {
namespace {

struct State {
    uint32_t s[4];
    bool seeded = false;
};

State& GetState() {
    static State state;
    return state;
}

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

// splitmix32 spreads one seed word over the four state words. Its output is a bijection of a
// counter, so four steps give four distinct words and the state can never be all zero.
uint32_t SplitMix32(uint32_t& x) {
    uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

void Seed(State& st, uint32_t seed) {
    for (uint32_t& w : st.s) w = SplitMix32(seed);
    st.seeded = true;
}

uint32_t Next() {
    State& st = GetState();
    if (!st.seeded) Seed(st, std::random_device{}());
    uint32_t* s = st.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

// Uniform integer in [0, bound) by Lemire's multiply-and-reject; bound > 0.
uint32_t Below(uint32_t bound) {
    uint64_t m = uint64_t(Next()) * bound;
    uint32_t low = uint32_t(m);
    if (low < bound) {
        const uint32_t threshold = uint32_t(-bound) % bound;
        while (low < threshold) {
            m = uint64_t(Next()) * bound;
            low = uint32_t(m);
        }
    }
    return uint32_t(m >> 32);
}

}  // namespace

void Random::InitState(uint32_t seed) {
    Seed(GetState(), seed);
}

uint32_t Random::NextUInt() {
    return Next();
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint32_t span = uint32_t(int64_t(maxExclusive) - int64_t(min));
    return int(int64_t(min) + int64_t(Below(span)));
}

float Random::Value() {
    // 2^24 + 1 outcomes so that 1 itself is reachable; every outcome is exact in a float.
    return float(Below((1u << 24) + 1)) * (1.0f / float(1u << 24));
}

float Random::Range(float min, float maxInclusive) {
    const float t = Value();
    // A blend, so that t = 0 and t = 1 give the bounds exactly; the clamp keeps rounding inside.
    const float v = min * (1.0f - t) + maxInclusive * t;
    return mathf::Clamp(v, std::fmin(min, maxInclusive), std::fmax(min, maxInclusive));
}

Vector3 Random::OnUnitSphere() {
    // Archimedes: z uniform in [-1, 1] and a uniform azimuth give a uniform point on the sphere.
    const float z = Range(-1.0f, 1.0f);
    const float phi = Value() * 2.0f * mathf::kPi;
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Vector3 Random::InsideUnitSphere() {
    return OnUnitSphere() * std::cbrt(Value());
}

Vector2 Random::InsideUnitCircle() {
    const float phi = Value() * 2.0f * mathf::kPi;
    const float r = std::sqrt(Value());
    return {r * std::cos(phi), r * std::sin(phi)};
}

}  // namespace dx
