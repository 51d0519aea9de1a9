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

    // Translation * rotation * scale. Inline: culling builds one for every moved renderer and reads
    // only some of it.
    static Matrix4 TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
        const Vector3 x = rotation * Vector3(scale.x, 0, 0);
        const Vector3 y = rotation * Vector3(0, scale.y, 0);
        const Vector3 z = rotation * Vector3(0, 0, scale.z);
        return FromAxes(x, y, z, position);
    }
    // The affine matrix whose columns are the three axes and the translation.
    static Matrix4 FromAxes(Vector3 x, Vector3 y, Vector3 z, Vector3 t) {
        Matrix4 r;
        r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z, r.m[3] = 0;
        r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z, r.m[7] = 0;
        r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z, r.m[11] = 0;
        r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
        return r;
    }
    // The inverse of a rigid pose (rotation and translation, no scale): a camera's view matrix.
    static Matrix4 InverseRigid(Vector3 position, Quaternion rotation);
    // Perspective projection for our view space (+x right, +y up, +z forward, into the screen):
    // maps depth `nearClip` to -1 and `farClip` to +1 in normalised device coordinates.
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    // Pixel space (origin bottom-left, y up) of a width x height target to device coordinates.
    static Matrix4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);

    Matrix4 operator*(const Matrix4& o) const;
    Vector3 TransformPoint(Vector3 p) const {  // affine (w = 1, no divide)
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    Vector3 TransformDirection(Vector3 d) const;  // w = 0
    // Full projective transform: returns x, y, z divided by w; `w` receives w.
    Vector3 Project(Vector3 p, float& w) const;
    // General inverse; the identity when singular.
    Matrix4 Inverse() const;
};

}  // namespace Platform
