/*
 * Turns twenty finger angles into local rotations for fifteen phalanges, and holds the pose data
 * that goes in. JointEulers reads four angles per finger and fills in the axes a pose does not
 * drive from kJointRest and kThumbTilt. Only the thumb's two proximal angles pass through Signed
 * on the way. The view, camera and chain values sit beside the angles but take no part in this
 * conversion. Everything is constant and shared by the files that include it, so a test can't
 * alter a pose for another.
 */
#pragma once
// The twelve fixed poses as the posing behaviour applies them: view pivot, camera offset and field of
// view, wrist chain, twenty finger angles in joint-table order. Kept here so the hand tests can put
// the rig in each pose without the posing behaviour.
#include <array>

#include "platform/math/Math.h"

namespace dexilo::test {

// Table rows fill these fields by position, so a change in their order must be made in every row.
// Tests also pick poses by index, for example 3 for "04_v", so rows can't be moved freely either.
struct FixedPose {
    const char* name;
    float fieldOfView;
    dx::Vector2 camera;  // the camera node's local x, y
    dx::Vector3 pivot;
    std::array<dx::Vector3, 3> chain;
    // Four per finger, with finger f starting at f * 4 and the thumb last, at 16. Within a finger
    // they are proximal x, proximal z, middle x and distal x; for the thumb the first is proximal
    // y instead. Values may be negative or run up to 360.
    std::array<float, 20> angles;
};

// The wrist chain most poses share. Poses 08, 09 and 12 put their own vector in one or two of its
// places.
inline constexpr dx::Vector3 kChain0{0, 200, 0}, kChain1{45, 180, 180}, kChain2{45, 0, 180};

// clang-format off
inline const std::array<FixedPose, 12> kFixedPoses = {{
    {"01_base", 60, {0, -0.27f}, {0, 0, 0}, {kChain0, kChain1, kChain2},
     {11.59914f, -0.526733f, 11.49746f, 1.841657f, 4.298423f, 9.836272f, 11.4674f, 0,
      6.340966f, 12.08854f, 12.51207f, 0, 18.5214f, 1.74559f, 7.806551f, 1.558277f,
      62.66465f, 278.8326f, 1.558277f, 4.155104f}},
    {"02_pugno", 56, {0.0053f, 0.2055f}, {36.884f, 263.48f, 197.56f}, {kChain0, kChain1, kChain2},
     {85, -1.3f, 83.67289f, 1.841657f, 84.9f, 23.66075f, 96.9785f, 0,
      85.00001f, 12.08854f, 104.463f, -1.2f, 85, -10.5f, 111.9474f, 1.558277f,
      80.00003f, 290, 95, 70}},
    {"03_ok", 66, {0.4576688f, -0.1491271f}, {16.182f, 330.9f, 100.41f}, {kChain0, kChain1, kChain2},
     {56.75459f, -10.32891f, 64.63289f, 43.19242f, 30.07804f, 9.836272f, 11.4674f, 0,
      6.340966f, 16.5511f, 12.51207f, 0, 7.77986f, 17.69709f, 39.46582f, 1.558277f,
      69.1096f, 272.074f, 39.46582f, 44.48371f}},
    {"04_v", 66.3f, {-0.01997696f, 0.2389393f}, {11.25f, 78.5f, 117.27f}, {kChain0, kChain1, kChain2},
     {12.71445f, 0.8623018f, 0, -8.758865f, 4.298423f, 9.836272f, 0, 0.9193909f,
      85, 12.08854f, 110.0208f, 11.31439f, 85, 1.74559f, 97.8101f, 9.23539f,
      283.9654f, -80, 60.18652f, 62.51559f}},
    {"05_pollice_su", 55.3f, {0.3769041f, 0.2739295f}, {20.87f, 69.69f, 325.33f}, {kChain0, kChain1, kChain2},
     {85, -12.51683f, 120, 1.63616f, 85, 9.836272f, 120, 0,
      85, 12.08854f, 120, 0, 85, 1.74559f, 92.62984f, 27.19929f,
      50, 267.2815f, -1.178683f, -28.27735f}},
    {"06_pistola", 67.1f, {-0.01997739f, 0.2389404f}, {20.87f, 69.69f, 325.33f}, {kChain0, kChain1, kChain2},
     {4.121234f, 10.70322f, 0, 1.63616f, 85, 9.836272f, 120, -3.465002f,
      85, 12.08854f, 120, 0, 85, 1.74559f, 120, -12.42435f,
      62.6647f, 278.8326f, -9.326524f, -24.11934f}},
    {"07_indica", 57.28f, {0.1480693f, -0.02153857f}, {57.72f, 86.98f, 343.97f}, {kChain0, kChain1, kChain2},
     {10.14957f, 11.17673f, 0, 1.63616f, 85, 16.61859f, 97.12228f, -12.24764f,
      85, 12.08854f, 100.0416f, 13.16701f, 85, -9.044022f, 105.0312f, 17.55139f,
      62.6647f, 282.4927f, 95, 70}},
    {"08_arricciata", 69.31f, {0.02692164f, 0.5223908f}, {330.19f, 8.726f, 340.9f},
     {dx::Vector3{0, 158, 0}, dx::Vector3{57, 180, 180}, kChain2},
     {-9.842722f, 0.8623018f, 52.15889f, -12.91687f, -24.70367f, 5.158101f, 35.44006f, -8.316015f,
      -18.36452f, 8.424576f, -6.93001f, 45.22861f, -22.29633f, 16.65524f, 45.228615f, -6.064742f,
      50, 272.0741f, 15.5573f, 22.45033f}},
    {"09_hawai", 55.3f, {-0.01346078f, 0.03889802f}, {70.93f, 90.215f, 338.9f},
     {kChain0, kChain1, dx::Vector3{45, 0, 153}},
     {85, -12.51683f, 120, 1.63616f, 85, 9.836272f, 120, 0,
      85, 12.08854f, 120, 0, -12.40761f, 9.70949f, 0, 8.488281f,
      -92.7185f, -50, -1.178683f, -28.27735f}},
    {"10_spider", 82.38583f, {0.01346088f, -0.1759876f}, {75.42f, 117.52f, 149.6f}, {kChain0, kChain1, kChain2},
     {11.59914f, -0.526733f, 11.49746f, 1.841657f, 85, 9.742299f, 105.8628f, 26.33404f,
      85, 12.08854f, 101.7048f, 34.30668f, 18.5214f, 1.74559f, 7.806551f, 1.558277f,
      62.6647f, 265.61456f, 79.31335f, 64.44214f}},
    {"11_spook", 82.788f, {-0.006730117f, -0.008108206f}, {75.42f, 117.52f, 149.6f}, {kChain0, kChain1, kChain2},
     {11.59914f, 7.799469f, 0, 1.841657f, 8.595019f, 3.630038f, 2.175987f, 0,
      4.192667f, 14.67574f, 4.67082f, 0, 12.07652f, -4.876569f, 0, 1.558277f,
      -81.1674f, -62.66465f, 1.558277f, 4.155104f}},
    {"12_cigno", 60.62967f, {-0.079905f, -0.559397f}, {38.81f, 323.68f, 64.03f},
     {dx::Vector3{0, 233, 0}, kChain1, kChain2},
     {85, 2.587719f, 10.57883f, 1.63616f, 85, 19.00446f, 11.4674f, 0,
      85, 6.470115f, 12.51207f, 0, 85, -17.59666f, 7.806551f, 1.558277f,
      76.45834f, 290, 76.12555f, 4.155104f}},
}};
// clang-format on

// Rest offsets of the joint table: proximal y; middle (y, z); distal (y, z); the thumb's proximal x.
struct JointRest {
    // These are the axes that stay fixed while a finger bends, in degrees. They are the same in
    // every pose, which is why a pose needs only four numbers per finger.
    float proxY, midY, midZ, distY, distZ;
};
// Rows follow the finger order of the angles, with the thumb at index 4. The thumb's proximal y
// comes from the pose, so its row matters only for the middle and distal joints.
inline constexpr std::array<JointRest, 5> kJointRest = {{
    {-0.783f, -0.491f, -0.602f, 0.857f, -0.007f},
    {2.204f, 0.273f, -0.663f, -0.531f, 1.444f},
    {3.477f, 0.33f, -1.43f, -0.613f, 2.958f},
    {1.058f, 0.469f, -0.768f, -0.808f, 1.47f},
    {0, -15.626f, 10.83f, 1.097f, -0.363f},
}};
// Stands in for proximal x on the thumb, where the pose drives y and z.
inline constexpr float kThumbTilt = -17.685f;

// Brings an angle from the 0 to 360 range to its signed equal: 278.8326 becomes -81.1674. Exactly
// 180 stays as it is, and so does anything negative. Only one turn is taken off, so inputs should
// not exceed 540.
inline float Signed(float a) {
    return a > 180 ? a - 360 : a;
}

// Local Euler angles of the fifteen phalanges for twenty angles, finger by finger, proximal first.
inline std::array<dx::Vector3, 15> JointEulers(const std::array<float, 20>& a) {
    std::array<dx::Vector3, 15> e{};
    for (int f = 0; f < 5; ++f) {
        // Points at this finger's four angles inside the caller's array, so nothing is copied.
        const float* x = &a[std::size_t(f) * 4];
        const JointRest& r = kJointRest[std::size_t(f)];
        // For pose 01 the index finger gives (11.59914, -0.783, -0.526733), while the thumb gives
        // (-17.685, 62.66465, -81.1674). Angles of the other fingers are passed on unwrapped.
        e[std::size_t(f) * 3] =
            f == 4 ? dx::Vector3(kThumbTilt, Signed(x[0]), Signed(x[1])) : dx::Vector3(x[0], r.proxY, x[1]);
        // The middle and distal joints bend about x alone, the thumb's included; y and z come from
        // the rest table.
        e[std::size_t(f) * 3 + 1] = {x[2], r.midY, r.midZ};
        e[std::size_t(f) * 3 + 2] = {x[3], r.distY, r.distZ};
    }
    return e;
}

}  // namespace dexilo::test
