/*
 * Checks the random generator: repeatable seeding, the bounds of integer and float ranges, and
 * even spread of points on and in a sphere and in a circle. The generator is static state shared
 * by the cases, so each one seeds it before drawing; the statistical limits therefore see the same
 * draws on each run.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dx {
namespace {

TEST(Random, SameSeedSameSequenceOtherSeedOther) {
    auto draw = [](uint32_t seed) {
        Random::InitState(seed);
        std::vector<uint32_t> v;
        for (int i = 0; i < 8; ++i) v.push_back(Random::NextUInt());
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    // Seed 0 must still give a live generator, not a stuck all-zero state.
    auto zero = draw(0);
    EXPECT_NE(zero[0], zero[1]);
}

TEST(Random, IntRangeExcludesMaxAndCoversEveryValue) {
    Random::InitState(7);
    int counts[5] = {};
    for (int i = 0; i < 5000; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        // Shifts -2..2 to the indexes 0..4; the two assertions above keep the index inside the
        // array.
        counts[v + 2]++;
    }
    for (int c : counts) EXPECT_GT(c, 800);  // about 1000 each
    // An empty or reversed range returns its lower argument.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);
    // The full int span does not overflow.
    for (int i = 0; i < 100; ++i) Random::Range(INT32_MIN, INT32_MAX);
}

TEST(Random, FloatRangesIncludeBothEnds) {
    Random::InitState(11);
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        float r = Random::Range(2.0f, 5.0f);
        ASSERT_GE(r, 2.0f);
        ASSERT_LE(r, 5.0f);
        float s = Random::Range(5.0f, 2.0f);  // reversed bounds stay between them
        ASSERT_GE(s, 2.0f);
        ASSERT_LE(s, 5.0f);
    }
    // The standard error of this mean is about 0.289 / sqrt(20000) = 0.002, so the tolerance is
    // about five times that.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, BallSphereAndDiscPoints) {
    Random::InitState(3);
    int innerBall = 0, innerDisc = 0;
    Vector3 mean;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        Vector3 on = Random::OnUnitSphere();
        ASSERT_NEAR(on.magnitude(), 1.0f, 1e-5f);
        mean += on;
        Vector3 in = Random::InsideUnitSphere();
        ASSERT_LE(in.magnitude(), 1.0f + 1e-6f);
        if (in.magnitude() < 0.5f) innerBall++;
        Vector2 d = Random::InsideUnitCircle();
        ASSERT_LE(d.magnitude(), 1.0f + 1e-6f);
        if (d.magnitude() < 0.5f) innerDisc++;
    }
    // Uniform by volume / area: the inner half radius holds 1/8 of the ball and 1/4 of the disc.
    EXPECT_NEAR(double(innerBall) / n, 0.125, 0.01);
    EXPECT_NEAR(double(innerDisc) / n, 0.25, 0.015);
    // Directions that favour no side cancel out: the mean of 20000 unit vectors is typically about
    // 1 / sqrt(20000) = 0.007 long.
    EXPECT_LT((mean / float(n)).magnitude(), 0.03f);
}

}  // namespace
}  // namespace dx
