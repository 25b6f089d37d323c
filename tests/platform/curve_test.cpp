/*
 * Checks AnimationCurve against values that can be worked out by hand, then checks how its key
 * list is edited. Plain cubic segments are tested first because the weighted test then uses such a
 * curve as its reference. Further tests cover the shape that weights give, times outside the keys,
 * curves with no key or one key, and infinite tangents. Sampled values are compared within a small
 * tolerance, clamped and stepped ones exactly.
 */
#include "platform/core/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace dx {
namespace {

// The reference f works in double, so its own rounding stays far below the 1e-5 tolerance.
struct ClosedForm {
    const char* name;
    AnimationCurve curve;
    std::function<double(double)> f;
};

TEST(AnimationCurve, UnweightedKeysFollowTheirClosedForms) {
    // From 0 to 1 with end slopes a and b, the cubic is a*t + (3 - 2a - b)*t^2 + (a + b - 2)*t^3.
    // For "back out", a = 2 and b = -1.85 give 0.85 for the square term and -1.85 for the cube.
    const ClosedForm cases[] = {
        {"linear", {{0, 0, 1, 1}, {1, 1, 1, 1}}, [](double t) { return t; }},
        {"linear inverse", {{0, 1, 1, -1}, {1, 0, -1, 1}}, [](double t) { return 1 - t; }},
        {"smooth", {{0, 0, 0, 0}, {1, 1, 0, 0}}, [](double t) { return 3 * t * t - 2 * t * t * t; }},
        {"ease in", {{0, 0, 0, 0}, {1, 1, 2, 2}}, [](double t) { return t * t; }},
        {"back out",
         {{0, 0, 2, 2}, {1, 1, -1.85f, -1.85f}},
         [](double t) { return 2 * t + 0.85 * t * t - 1.85 * t * t * t; }},
        // Interval of 2 starting at 1: tangents scale with the interval.
        {"scaled interval", {{1, 0, 0.5f, 0.5f}, {3, 1, 0.5f, 0.5f}}, [](double t) { return (t - 1) / 2; }},
    };
    for (const auto& c : cases) {
        const float t0 = c.curve[0].time, t1 = c.curve[c.curve.length() - 1].time;
        for (int i = 0; i <= 20; ++i) {
            const float t = t0 + (t1 - t0) * float(i) / 20.0f;
            EXPECT_NEAR(c.curve.Evaluate(t), c.f(t), 1e-5) << c.name << " at " << t;
        }
    }
}

TEST(AnimationCurve, WeightOfOneThirdMatchesTheUnweightedSegment) {
    const AnimationCurve plain{{0, 0, 2, 2}, {1, 1, -1.85f, -1.85f}};
    // With both handles a third of the interval long, Bezier time runs linearly with its
    // parameter, so the segment reduces to the plain cubic whichever side is weighted.
    const float third = 1.0f / 3.0f;
    const WeightedMode modes[] = {WeightedMode::In, WeightedMode::Out, WeightedMode::Both};
    for (WeightedMode mode : modes) {
        const AnimationCurve weighted{Keyframe(0, 0, 2, 2, third, third, mode),
                                      Keyframe(1, 1, -1.85f, -1.85f, third, third, mode)};
        for (int i = 0; i <= 40; ++i) {
            const float t = float(i) / 40.0f;
            EXPECT_NEAR(weighted.Evaluate(t), plain.Evaluate(t), 2e-6) << int(mode) << " at " << t;
        }
    }
}

TEST(AnimationCurve, WeightsChangeTheShapeAndKeepTheKeys) {
    // Three weighted keys that rise to a peak and fall back symmetrically.
    const AnimationCurve pulse{Keyframe(0, 0, 4.2f, 4.2f, 0, 0.1f), Keyframe(0.5f, 1, 0, 0, 0.333f, 0.333f),
                               Keyframe(1, 0, -4.2f, -4.2f, 0.1f, 0)};
    EXPECT_FLOAT_EQ(pulse.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(pulse.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(pulse.Evaluate(1), 0);
    for (float t : {0.1f, 0.2f, 0.3f, 0.4f}) {
        EXPECT_NEAR(pulse.Evaluate(t), pulse.Evaluate(1 - t), 1e-5) << t;
        EXPECT_LT(pulse.Evaluate(t), pulse.Evaluate(t + 0.05f)) << t;
    }
    // The short out handle (0.1) rises more slowly at first than a 1/3 handle with the same tangent.
    const AnimationCurve third{Keyframe(0, 0, 4.2f, 4.2f), Keyframe(0.5f, 1, 0, 0, 0.333f, 0.333f)};
    EXPECT_LT(pulse.Evaluate(0.05f), third.Evaluate(0.05f));

    // Zero weights on both sides straighten the segment into a line in (time, value).
    const AnimationCurve line{Keyframe(0, 0, 5, 5, 0, 0), Keyframe(1, 2, -5, -5, 0, 0)};
    // Zero-length handles sit on the keys, so time and value advance in proportion and the slopes
    // 5 and -5 have no effect: time 0.25 gives 0.5.
    for (float t : {0.25f, 0.5f, 0.9f}) EXPECT_NEAR(line.Evaluate(t), 2 * t, 1e-5) << t;
}

TEST(AnimationCurve, ClampsOutsideTheKeysAndHandlesDegenerateCurves) {
    const AnimationCurve c{{0, 0, 1, 1}, {1, 1, 1, 1}};
    EXPECT_EQ(c.Evaluate(-3), 0);
    EXPECT_EQ(c.Evaluate(7), 1);
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    EXPECT_EQ((AnimationCurve{{2, 5}}).Evaluate(0), 5);
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite slope holds the left value up to the next key, whose own time already gives the
    // new value.
    const AnimationCurve step{{0, 1, 0, inf}, {1, 3, 0, 0}};
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_EQ(step.Evaluate(1), 3);
}

TEST(AnimationCurve, KeysStayInTimeOrder) {
    AnimationCurve c;
    // The result is the index after sorting: time 0 goes in front of time 1 and so gets 0 as well.
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(0.5f, 2), 1);
    EXPECT_EQ(c.AddKey(0.5f, 9), -1);  // time already taken
    // The keys are at 0, 0.5 and 1; moving the first to 2 puts it last. The next move, from 0.5 to
    // the taken time 1, is refused and must leave its key in place, or the final length would be
    // 1.
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 4)), 2);
    EXPECT_EQ(c.MoveKey(0, Keyframe(1, 4)), -1);
    c.RemoveKey(5);
    c.RemoveKey(0);
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c[0].time, 1);
    EXPECT_EQ(c[1].time, 2);
    EXPECT_EQ((AnimationCurve{{1, 0}, {0, 1}}), (AnimationCurve{{0, 1}, {1, 0}}));
}

}  // namespace
}  // namespace dx
