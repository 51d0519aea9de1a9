#pragma once
// The sync passes' work per body and per collider done in a register's lanes: comparisons of poses
// and the writing of sphere records. Each lane does the scalar operators' IEEE operation on the
// same values (PoseLanes), so the results are the scalar code's; debug builds compare.
#include <xmmintrin.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/PoseLanes.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsRecords.h"

namespace Platform::PhysicsDetail {

// Debug checks of a shortcut against the plain code: the same bits, NaNs included.
template <class T>
[[maybe_unused]] inline bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// a == b, and (for a pose) c == d: each lane's ordered equality is the scalar == (a NaN equals
// nothing, -0 equals 0), and the fourth lanes of vectors are 0 on both sides.
inline bool SameLanes(const Vector3& a, const Vector3& b) {
    return _mm_movemask_ps(_mm_cmpeq_ps(PoseLanes::Load(a), PoseLanes::Load(b))) == 0xF;
}
inline bool SameLanes(const Vector3& a, const Vector3& b, const Quaternion& c, const Quaternion& d) {
    const __m128 same = _mm_and_ps(_mm_cmpeq_ps(PoseLanes::Load(a), PoseLanes::Load(b)),
                                   _mm_cmpeq_ps(PoseLanes::Load(c), PoseLanes::Load(d)));
    return _mm_movemask_ps(same) == 0xF;
}

// A sphere's record, of which its centre is all that moves: the centre in x, y and z (the fourth
// lane a plain number), its box the centre less and plus the radius. Writes nothing else of the
// record or the shape.
inline void WriteSphereRecord(RecordTable& records, uint32_t index, float radius, __m128 centre) {
    TriggerRecord& r = records.records[index];
    TriggerShape& s = records.shapes[index];
    PoseLanes::Store(s.a, centre);
    s.radius = radius;
    const __m128 ext = _mm_set1_ps(radius);
    static_assert(offsetof(TriggerRecord, max) == offsetof(TriggerRecord, min) + 12,
                  "a record's box is its two corners side by side");
    _mm_storeu_ps(&r.min.x, _mm_sub_ps(centre, ext));  // its fourth lane lands on max.x, written next
    PoseLanes::Store(r.max, _mm_add_ps(centre, ext));
#ifndef NDEBUG
    Vector3 c;
    PoseLanes::Store(c, centre);
    const Vector3 e(radius, radius, radius);
    assert(SameBits(r.min, c - e) && SameBits(r.max, c + e) && "a sphere's box in lanes is the scalar one's");
#endif
}

}  // namespace Platform::PhysicsDetail
