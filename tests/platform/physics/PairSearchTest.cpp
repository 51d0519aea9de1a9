// The trigger pass's pair search on its own, on record tables made here (no Bullet, no world): step
// after step, its pair cache holds every pair that an all-pairs search finds with meeting boxes,
// and agrees with its own rebuild from scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/physics/PairSearch.h"

using namespace Platform;
using namespace Platform::PhysicsDetail;

namespace {

struct Scene {
    std::mt19937 random;
    RecordTable table;
    std::vector<Vector3> centre, half, swim;
    uint32_t ignore[32] = {};

    explicit Scene(uint32_t seed) : random(seed) {}
    float Next(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }

    // A record in slot `i` (a new one past the end): a box of about `size`, on `layer`, with the
    // flags and the body given; written anew (its generation moves).
    void Put(uint32_t i, float size, uint8_t layer, uint8_t flags, int body, Vector3 at) {
        if (i == table.Size()) {
            table.Grow();
            centre.emplace_back();
            half.emplace_back();
            swim.emplace_back();
        }
        centre[i] = at;
        half[i] = Vector3(size * Next(0.3f, 0.6f), size * Next(0.3f, 0.6f), size * Next(0.3f, 0.6f));
        const float heading = Next(0, 6.2831853f);
        swim[i] = Vector3(std::cos(heading), 0, std::sin(heading)) * Next(0.02f, 0.3f);
        TriggerRecord& r = table.records[i];
        r.layer = layer;
        r.flags = flags;
        r.bodySerial = body;
        r.shape = kShapeSphere;
        r.active = true;
        ++table.generations[i];
        Place(i);
    }
    void Place(uint32_t i) {
        table.records[i].min = centre[i] - half[i];
        table.records[i].max = centre[i] + half[i];
    }
    Vector3 Anywhere() { return {Next(-60, 60), Next(-2, 2), Next(-60, 60)}; }
};

}  // namespace

// Mixed scenes (layers that ignore each other, bodies of several records, boxes from tiny to
// wider than the scene) and a crowd on a layer that ignores itself beside a few volumes, which the
// search keeps off its grid. Records swim, jump, teleport far away, are deactivated, written anew
// in their slot and added; layer rules change; a crowd outgrows the few volumes' lists.
TEST(PairSearch, ThePairCacheHoldsEveryPairWhoseBoxesMeet) {
    struct Case {
        uint32_t seed;
        int records;
        float crowd;  // the share of records in the crowd
    };
    for (const Case& c : {Case{7, 600, 0.0f}, Case{1234, 500, 0.9f}, Case{99, 300, 0.5f}}) {
        SCOPED_TRACE(c.seed);
        Scene s(c.seed);
        s.ignore[8] |= 1u << 8;
        s.ignore[3] |= 1u << 9;
        s.ignore[9] |= 1u << 3;
        const uint8_t layers[] = {0, 0, 8, 3, 9, kLayerNone};
        auto add = [&](uint32_t i) {
            const bool crowd = s.Next(0, 1) < c.crowd;
            const float size = i % 97 == 0 ? s.Next(80, 300) : i % 13 == 0 ? s.Next(4, 12) : s.Next(0.2f, 2);
            const uint8_t flags = crowd ? kRecordTrigger | kRecordReports : uint8_t(1 + i % 3);
            const int body = crowd ? int(i) + 1 : i % 4 == 0 ? int(i / 8) + 1 : 0;
            s.Put(i, crowd ? s.Next(0.3f, 1.5f) : size, crowd ? 8 : layers[i % 6], flags, body, s.Anywhere());
        };
        for (int i = 0; i < c.records; ++i) add(uint32_t(i));
        PairSearch search;
        size_t mostPairs = 0;
        for (int step = 1; step <= 60; ++step) {
            SCOPED_TRACE(step);
            for (uint32_t i = 0; i < s.table.Size(); ++i) {
                const float dice = s.Next(0, 1);
                if (dice < 0.85f)
                    s.centre[i] = s.centre[i] + s.swim[i];
                else if (dice < 0.95f)
                    s.centre[i] = s.centre[i] + Vector3(s.Next(-1, 1), 0, s.Next(-1, 1));
                else if (dice < 0.97f)
                    s.centre[i] = Vector3(s.Next(300, 400), 0, s.Next(-400, 400));
                else if (dice < 0.99f)
                    s.centre[i] = s.Anywhere();
                s.Place(i);
            }
            if (step % 7 == 3)
                for (int k = 0; k < 10; ++k) {
                    TriggerRecord& r = s.table.records[uint32_t(s.Next(0, float(s.table.Size() - 1)))];
                    r.active = !r.active;
                }
            if (step % 11 == 5)
                for (int k = 0; k < 5; ++k) add(uint32_t(s.Next(0, float(s.table.Size() - 1))));
            if (step == 20 || step == 40)
                for (int k = 0; k < 40; ++k) add(uint32_t(s.table.Size()));  // the crowd grows too
            if (step == 30) s.ignore[3] ^= 1u << 9, s.ignore[9] ^= 1u << 3;
            if (step == 45) s.table.records[5].layer = 9;  // a layer edit

            const std::vector<uint64_t>& pairs = search.Update(s.table, s.ignore);
            ASSERT_TRUE(std::is_sorted(pairs.begin(), pairs.end()));
            ASSERT_EQ(std::adjacent_find(pairs.begin(), pairs.end()), pairs.end());
            const std::vector<uint64_t> meeting = PairSearch::AllPairsMeeting(s.table, s.ignore);
            std::vector<uint64_t> missed;
            std::set_difference(meeting.begin(), meeting.end(), pairs.begin(), pairs.end(),
                                std::back_inserter(missed));
            ASSERT_TRUE(missed.empty()) << missed.size() << " pairs missed, the first "
                                        << KeyLow(missed.front()) << "-" << KeyHigh(missed.front());
            ASSERT_EQ(search.Check(s.table), "");
            mostPairs = std::max(mostPairs, meeting.size());
        }
        EXPECT_GT(mostPairs, 50u);
    }
}
