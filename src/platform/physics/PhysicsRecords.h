#pragma once
// What the trigger pass knows of every collider, in world space as last placed, kept by collider
// index in arrays of their own so that the pass runs over them instead of chasing Bullet objects or
// the world's entries. Plain data: the pair search and the exact tests read these and nothing else
// (no Bullet), which is what lets them be tested alone.
#include <xmmintrin.h>

#include <cassert>
#include <cstdint>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace Platform::PhysicsDetail {

enum : uint8_t { kShapeOther = 0, kShapeSphere, kShapeCapsule, kShapeBox };
enum : uint8_t { kRecordTrigger = 1, kRecordReports = 2 };
inline constexpr uint8_t kLayerNone = 32;  // a layer outside 0..31: ignores nothing

inline uint8_t LayerIndex(int layer) {
    return layer >= 0 && layer <= 31 ? uint8_t(layer) : kLayerNone;
}

// What the pass reads of every record each step: 32 bytes, so that the records of a level's
// colliders stay in cache through the pass. What it reads only for pairs whose boxes meet is kept
// apart (TriggerShape, TriggerBox, generations).
struct alignas(32) TriggerRecord {
    Vector3 min, max;            // the collider's box
    int bodySerial = 0;          // the body it belongs to, 0: none
    uint8_t layer = kLayerNone;  // its object's layer
    uint8_t shape = kShapeOther;
    uint8_t flags = 0;  // kRecord...
    bool active = false;
};
static_assert(sizeof(TriggerRecord) == 32, "a record is half a cache line");

struct TriggerShape {
    Vector3 a, b;  // sphere: centre a; capsule: segment a..b; box: centre a
    float radius = 0;
};
// The rest of a box's shape.
struct TriggerBox {
    Quaternion rot;
    Vector3 half;  // half sizes
};

// The records and what goes with them, by collider index. `boxes` is only as long as the highest
// index whose record was ever a box.
struct RecordTable {
    std::vector<TriggerRecord> records;
    std::vector<uint32_t> generations;  // the collider's generation when its record was written
    std::vector<TriggerShape> shapes;
    std::vector<TriggerBox> boxes;

    size_t Size() const { return records.size(); }
    void Grow() {
        records.emplace_back();
        generations.push_back(0);
        shapes.emplace_back();
    }
    TriggerBox& BoxAt(uint32_t index) {
        if (boxes.size() < records.size()) boxes.resize(records.size());
        return boxes[index];
    }
};

inline bool MeetOverXZ(const TriggerRecord& a, const TriggerRecord& b) {
    return !(a.min.x > b.max.x) & !(b.min.x > a.max.x) & !(a.min.z > b.max.z) & !(b.min.z > a.max.z);
}
// All six tests at once: whether boxes meet is hard to predict, and a branch on each would
// mispredict often.
inline bool BoxesMeet(const TriggerRecord& a, const TriggerRecord& b) {
    return MeetOverXZ(a, b) & !(a.min.y > b.max.y) & !(b.min.y > a.max.y);
}

// BoxesMeet from one load of each box's min and one of its max (the fourth lane, the next field,
// is left out): the same six ordered comparisons, a NaN meeting everything as there.
inline bool BoxesMeetLanes(const TriggerRecord& a, const TriggerRecord& b) {
    const __m128 aMin = _mm_loadu_ps(&a.min.x), aMax = _mm_loadu_ps(&a.max.x);
    const __m128 bMin = _mm_loadu_ps(&b.min.x), bMax = _mm_loadu_ps(&b.max.x);
    const int apart = _mm_movemask_ps(_mm_or_ps(_mm_cmpgt_ps(aMin, bMax), _mm_cmpgt_ps(bMin, aMax)));
    const bool meet = (apart & 0x7) == 0;
    assert(meet == BoxesMeet(a, b));
    return meet;
}

// Pair keys: the lower collider index in the high half, so that keys sort by (low, high).
inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}
inline uint32_t KeyLow(uint64_t key) {
    return uint32_t(key >> 32);
}
inline uint32_t KeyHigh(uint64_t key) {
    return uint32_t(key);
}

}  // namespace Platform::PhysicsDetail
