#pragma once
// 4x4 matrix, column-major (m[column][row]), acting on column vectors: p' = M * p.
#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dx {

struct Matrix4x4 {
    // c[col][row]
    std::array<std::array<float, 4>, 4> c{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero() {
        Matrix4x4 m;
        for (auto& col : m.c) col.fill(0.0f);
        return m;
    }
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // OpenGL-style clip space (z in [-1, 1]) for a view space looking down -z.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Right-handed view matrix looking from eye to target (used by shadow cameras).
    static Matrix4x4 LookAtView(Vector3 eye, Vector3 target, Vector3 up);

    float& at(int row, int col) { return c[col][row]; }
    float at(int row, int col) const { return c[col][row]; }
    const float* data() const { return &c[0][0]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;     // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine
    Vector3 MultiplyVector(Vector3 v) const;    // no translation
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    Vector4 GetColumn(int i) const { return {c[i][0], c[i][1], c[i][2], c[i][3]}; }
    void SetColumn(int i, Vector4 v) { c[i] = {v.x, v.y, v.z, v.w}; }
    bool operator==(const Matrix4x4&) const = default;
};

}  // namespace dx
