#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace Platform {

// A 4x4 matrix in column-major order (m[column * 4 + row]), the layout OpenGL reads. Points are
// columns: TransformPoint computes M * (p, 1). Used by the renderer, cameras and frustum tests.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 Identity() { return {}; }
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    // Translation * rotation * scale.
    static Matrix4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // The inverse of a rigid pose (rotation and translation, no scale): a camera's view matrix.
    static Matrix4 InverseRigid(Vector3 position, Quaternion rotation);
    // Perspective projection for our view space (+x right, +y up, +z forward, into the screen):
    // maps depth `nearClip` to -1 and `farClip` to +1 in normalised device coordinates.
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    // Pixel space (origin bottom-left, y up) of a width x height target to device coordinates.
    static Matrix4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);

    Matrix4 operator*(const Matrix4& o) const;
    Vector3 TransformPoint(Vector3 p) const;      // affine (w = 1, no divide)
    Vector3 TransformDirection(Vector3 d) const;  // w = 0
    // Full projective transform: returns x, y, z divided by w; `w` receives w.
    Vector3 Project(Vector3 p, float& w) const;
    // General inverse; the identity when singular.
    Matrix4 Inverse() const;
};

}  // namespace Platform
