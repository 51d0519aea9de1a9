#pragma once
// Quaternion and vector arithmetic with x, y, z (and w) side by side in one register's lanes, for
// the per-frame pose paths (a transform's world values, a renderer's world bounds). Every lane
// does the same IEEE operations on the same values, in the same order, as Quaternion's and
// Vector3's scalar operators, so the results are the same bits (a difference A - B is done as
// A + (-B), which IEEE defines to be the same number; only a NaN's sign may differ).
#include <emmintrin.h>
#include <xmmintrin.h>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace Platform::PoseLanes {

// x, y, z and 0, reading no byte past the vector.
inline __m128 Load(const Vector3& v) {
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x));
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}
inline __m128 Load(const Quaternion& q) {
    return _mm_loadu_ps(&q.x);
}
// Writes x, y and z alone.
inline void Store(Vector3& v, __m128 lanes) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&v.x), lanes);
    _mm_store_ss(&v.z, _mm_movehl_ps(lanes, lanes));
}
inline void Store(Quaternion& q, __m128 lanes) {
    _mm_storeu_ps(&q.x, lanes);
}

// Quaternion::Inverse: x, y and z negated (a sign flip, as unary minus is).
inline __m128 Conjugate(__m128 q) {
    return _mm_xor_ps(
        q, _mm_castsi128_ps(_mm_set_epi32(0, int(0x80000000u), int(0x80000000u), int(0x80000000u))));
}

// Vector3::Cross: a.y * b.z - a.z * b.y, ... per lane (w: a.w * b.w - a.w * b.w).
inline __m128 Cross(__m128 a, __m128 b) {
    const __m128 ayzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 azxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 byzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bzxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(ayzx, bzxy), _mm_mul_ps(azxy, byzx));
}

// Quaternion * Vector3: v + t * w + Cross(q, t), t = Cross(q, v) * 2. `q` holds x, y, z, w; the
// result's w lane is not meaningful.
inline __m128 Rotate(__m128 q, __m128 v) {
    const __m128 qv = _mm_and_ps(q, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
    const __m128 t = _mm_mul_ps(Cross(qv, v), _mm_set1_ps(2.0f));
    const __m128 w = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_ps(_mm_add_ps(v, _mm_mul_ps(t, w)), Cross(qv, t));
}

// Quaternion * Quaternion, each lane ((p1 + p2) + p3) - p4 as the scalar operator sums it; the w
// lane's second and third products enter negated (w * o.w - x * o.x - y * o.y - z * o.z).
inline __m128 Multiply(__m128 a, __m128 o) {
    const __m128 negW = _mm_castsi128_ps(_mm_set_epi32(int(0x80000000u), 0, 0, 0));
    const __m128 p1 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3)), o);
    const __m128 p2 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 2, 1, 0)),
                                 _mm_shuffle_ps(o, o, _MM_SHUFFLE(0, 3, 3, 3)));
    const __m128 p3 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 2, 1)),
                                 _mm_shuffle_ps(o, o, _MM_SHUFFLE(1, 1, 0, 2)));
    const __m128 p4 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 1, 0, 2)),
                                 _mm_shuffle_ps(o, o, _MM_SHUFFLE(2, 0, 2, 1)));
    return _mm_sub_ps(_mm_add_ps(_mm_add_ps(p1, _mm_xor_ps(p2, negW)), _mm_xor_ps(p3, negW)), p4);
}

}  // namespace Platform::PoseLanes
