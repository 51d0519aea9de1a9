// The sync passes' lanes against the scalar operators, on values where lanes go wrong most easily:
// zeros of both signs, NaNs, infinities, tiny and ordinary numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/physics/SyncLanes.h"

using namespace Platform;
using namespace Platform::PhysicsDetail;

namespace {

struct Values {
    std::mt19937 rng{11};
    std::uniform_real_distribution<float> any{-50.0f, 50.0f};
    std::uniform_int_distribution<int> pick{0, 7};
    float operator()() {
        switch (pick(rng)) {
            case 0:
                return 0.0f;
            case 1:
                return -0.0f;
            case 2:
                return std::numeric_limits<float>::quiet_NaN();
            case 3:
                return std::numeric_limits<float>::infinity();
            case 4:
                return any(rng) * 1e-40f;  // a denormal
            default:
                return std::round(any(rng));  // equal values come up often
        }
    }
};

// A byte pattern that no write of the sync leaves behind.
template <class T>
void Fill(T& x) {
    std::memset(static_cast<void*>(&x), 0x5a, sizeof x);
}

}  // namespace

TEST(SyncLanes, PoseComparisonsAreTheScalarOperators) {
    Values value;
    for (int i = 0; i < 50000; ++i) {
        const Vector3 a{value(), value(), value()}, b{value(), value(), value()};
        const Quaternion c{value(), value(), value(), value()}, d{value(), value(), value(), value()};
        ASSERT_EQ(SameLanes(a, b), a == b) << i;
        ASSERT_EQ(SameLanes(a, a), a == a) << i;
        ASSERT_EQ(SameLanes(a, b, c, d), a == b && c == d) << i;
        ASSERT_EQ(SameLanes(a, a, c, c), a == a && c == c) << i;
    }
}

// The box's corners and the centre are the scalar operators' bits, and nothing around them (the
// record's other fields, the shape's second point, the next record) is written.
TEST(SyncLanes, SphereRecordsAreTheScalarOnesAndWriteNothingElse) {
    Values value;
    RecordTable table;
    for (int i = 0; i < 3; ++i) table.Grow();
    for (int i = 0; i < 20000; ++i) {
        for (size_t k = 0; k < table.Size(); ++k) {
            Fill(table.records[k]);
            Fill(table.shapes[k]);
        }
        const Vector3 centre{value(), value(), value()};
        const float radius = std::fabs(value());
        WriteSphereRecord(table, 1, radius, _mm_setr_ps(centre.x, centre.y, centre.z, value()));
        const TriggerRecord& r = table.records[1];
        const TriggerShape& s = table.shapes[1];
        const Vector3 ext(radius, radius, radius), lo = centre - ext, hi = centre + ext;
        ASSERT_TRUE(SameBits(r.min, lo) && SameBits(r.max, hi)) << i;
        ASSERT_TRUE(SameBits(s.a, centre) && SameBits(s.radius, radius)) << i;
        TriggerRecord untouched;
        Fill(untouched);
        ASSERT_EQ(
            std::memcmp(&r.bodySerial, &untouched.bodySerial, sizeof r - offsetof(TriggerRecord, bodySerial)),
            0);
        ASSERT_EQ(std::memcmp(&table.records[0], &untouched, sizeof untouched), 0);
        ASSERT_EQ(std::memcmp(&table.records[2], &untouched, sizeof untouched), 0);
        TriggerShape shapeUntouched;
        Fill(shapeUntouched);
        ASSERT_TRUE(SameBits(s.b, shapeUntouched.b)) << i;
        ASSERT_EQ(std::memcmp(&table.shapes[2], &shapeUntouched, sizeof shapeUntouched), 0);
    }
}
