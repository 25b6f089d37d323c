/*
 * Pins the conventions of the math types: which way a positive turn goes, the order of Euler
 * angles, clamping, clip depth and colour rounding. Apart from the angle read-back, rotations are
 * judged by the vectors they turn, since a quaternion and its negative are the same rotation and
 * comparing components could fail wrongly.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

using namespace dx;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathConventions, PositiveTurnAboutUpTurnsForwardTowardsRight) {
    ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
}

TEST(MathConventions, PositiveTurnAboutForwardIsCounterclockwiseOnScreen) {
    // Looking along +z (the camera's forward), right turns towards up.
    ExpectNear(Quaternion::AngleAxis(90, Vector3::forward()) * Vector3::right(), Vector3::up());
    // Completes the cycle: a positive quarter turn about x takes y to z, about y takes z to x, and
    // about z takes x to y.
    ExpectNear(Quaternion::AngleAxis(90, Vector3::right()) * Vector3::up(), Vector3::forward());
}

TEST(MathConventions, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // Products act from right to left on a vector, so the 50 about z comes first, then 30 about x,
    // then 40 about y. Three different angles make a swapped axis show up.
    Quaternion expected = Quaternion::AngleAxis(40, Vector3::up()) *
                          Quaternion::AngleAxis(30, Vector3::right()) *
                          Quaternion::AngleAxis(50, Vector3::forward());
    Vector3 v{0.3f, -0.5f, 0.8f};
    ExpectNear(q * v, expected * v);
    // Any other order gives a different result for this rotation.
    Quaternion xyz = Quaternion::AngleAxis(50, Vector3::forward()) *
                     Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right());
    EXPECT_GT(((q * v) - (xyz * v)).magnitude(), 0.05f);
}

TEST(MathConventions, EulerReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},   {{-10, -20, -30}, {350, 340, 330}}, {{0, 0, 0}, {0, 0, 0}},
        {{45, 180, 90}, {45, 180, 90}}, {{89, 10, 0}, {89, 10, 0}},
    };
    for (auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // DeltaAngle measures the short way round, so a read-back of 359.999 for an expected 0
            // counts as 0.001 off.
            EXPECT_NEAR(mathf::DeltaAngle(e[i], c.out[i]), 0.0f, 1e-2f) << i;
        }
    }
    // Gimbal: x = 90 still reproduces the rotation.
    Quaternion g = Quaternion::Euler(90, 30, 0);
    // At x = 90 the y and z turns share one axis, so many angle pairs describe the same rotation.
    // Only the turned vector can be compared, with a looser tolerance.
    Vector3 v{0.2f, 0.4f, 0.9f};
    ExpectNear(Quaternion::Euler(g.eulerAngles()) * v, g * v, 1e-3f);
}

TEST(MathConventions, SlerpIsUnclampedBeyondOne) {
    Quaternion a = Quaternion::identity(), b = Quaternion::AngleAxis(90, Vector3::up());
    // 1.5 times the 90 degree turn is 135; the clamped Slerp below stops at 90, which is right.
    ExpectNear(Quaternion::SlerpUnclamped(a, b, 1.5f) * Vector3::forward(),
               Quaternion::AngleAxis(135, Vector3::up()) * Vector3::forward());
    ExpectNear(Quaternion::Slerp(a, b, 1.5f) * Vector3::forward(), Vector3::right());
}

TEST(MathConventions, LookRotationFacesTheDirection) {
    Quaternion q = Quaternion::LookRotation(Vector3::right(), Vector3::up());
    ExpectNear(q * Vector3::forward(), Vector3::right());
    ExpectNear(q * Vector3::up(), Vector3::up());
}

TEST(MathMatrix, TrsInverseAndPerspective) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    Vector3 p{0.5f, -1, 4};
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
    // A point on the -z axis at the near plane maps to depth -1.
    Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.1f, 100);
    // MultiplyPoint includes the perspective divide. The visible range lies along -z and maps to
    // depths from -1 at the near plane to 1 at the far plane, 100 away.
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, -0.1f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, -100}).z, 1.0f, 1e-3f);
}

TEST(MathColor, Color32RoundsAndClamps) {
    // 1.2 is cut to 255, 0.5 * 255 = 127.5 rounds up to 128, and -1 is raised to 0.
    EXPECT_EQ(Color32::From({1.2f, 0.5f, -1, 1}), Color32(255, 128, 0, 255));
}
