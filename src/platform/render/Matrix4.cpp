/*
 * Builds the view and projection matrices, combines them, and carries points through them and
 * back. Points are columns, so a product applies its right-hand matrix first: projection * view
 * takes a world point to view space and then to clip space. Project finishes that path with the
 * divide by w.
 */
#include "platform/render/Matrix4.h"

#include <cmath>

#include "platform/core/MathUtil.h"

namespace Platform {

// A rigid pose maps v to q * v + p, so its inverse maps v to inv * v + inv * (-p). The columns are
// therefore the rotated unit axes and the rotated, negated position. With no rotation and p = (0,
// 0, 5), the translation is (0, 0, -5) and the camera's own position lands on the origin.
Matrix4 Matrix4::InverseRigid(Vector3 p, Quaternion q) {
    Quaternion inv = q.Inverse();
    Vector3 x = inv * Vector3(1, 0, 0);
    Vector3 y = inv * Vector3(0, 1, 0);
    Vector3 z = inv * Vector3(0, 0, 1);
    return FromAxes(x, y, z, inv * (-p));
}

Matrix4 Matrix4::Perspective(float fovY, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovY * MathUtil::Deg2Rad * 0.5f);
    Matrix4 r;
    // The default matrix is the identity; its 1 in the bottom right corner would otherwise be
    // added to w.
    for (float& v : r.m) v = 0;
    r.At(0, 0) = t / (aspect > 1e-6f ? aspect : 1e-6f);
    r.At(1, 1) = t;
    // These two terms fix the depth range after the divide by w. With n = 1 and f = 3 they are 2
    // and -3: depth 1 gives -1 / 1 = -1, and depth 3 gives 3 / 3 = 1. The clip distances must
    // differ.
    r.At(2, 2) = (f + n) / (f - n);
    r.At(2, 3) = -2.0f * f * n / (f - n);
    r.At(3, 2) = 1.0f;  // w = view depth
    return r;
}

// Each axis is scaled to a length of 2 and shifted to be centred on 0, and w stays 1 from the
// identity. With l = 0 and rr = 800, x = 200 becomes 0.5 - 1 = -0.5. Opposite sides must differ,
// since their distance is a divisor.
Matrix4 Matrix4::Ortho(float l, float rr, float b, float t, float n, float f) {
    Matrix4 r;
    r.At(0, 0) = 2.0f / (rr - l);
    r.At(1, 1) = 2.0f / (t - b);
    r.At(2, 2) = 2.0f / (f - n);
    r.At(0, 3) = -(rr + l) / (rr - l);
    r.At(1, 3) = -(t + b) / (t - b);
    r.At(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    return r;
}

Vector3 Matrix4::TransformDirection(Vector3 d) const {
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

Vector3 Matrix4::Project(Vector3 p, float& w) const {
    Vector3 v = TransformPoint(p);
    w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Only the divisor is kept away from zero, with its sign preserved; the caller gets the true w
    // and can tell a point behind the camera by its negative value.
    float d = std::fabs(w) > 1e-12f ? w : (w < 0 ? -1e-12f : 1e-12f);
    return v / d;
}

// Inverts by cofactors: `inv` collects the transposed cofactor matrix, which divided by the
// determinant is the inverse.
Matrix4 Matrix4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first column of the matrix times the first row of the cofactors gives the determinant
    // without more products of three.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4 r;
    // The limit is absolute, so a very small scale also counts as singular: a uniform scale of
    // 1e-7 has a determinant of 1e-21 and yields the identity.
    if (std::fabs(det) < 1e-20f) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

}  // namespace Platform
