#pragma once
// The trigger pass's broad phase: turns the records (PhysicsRecords.h) into candidate pairs, and
// keeps them from step to step in a pair cache, as Verlet lists and dynamic trees do.
//
// Each record has a fat box: its box when last queried, stretched ahead by about kStepsAhead steps
// of its movement (predicted displacement) and widened by a margin all round. The pair cache holds
// every pair whose fat boxes meet over x and z (levels are flat; y is left to the exact test), whose
// pair classes pair (a record's layer with its two flags: see ClassesPair) and which are of
// different bodies, in key order. Only moved proxies are queried again: records whose box has left
// their fat box, or that were written anew (another generation, flags, layer, shape or body,
// activated or deactivated). They lose their pairs and find new ones on a grid of fat boxes kept
// from step to step. A record whose fat box covers more than kMaxCells cells is large: it stays off
// the grid, the others test it directly, and it tests every record. Changed layer rules, or many
// more records than the grid was made for, rebuild everything.
//
// A crowd: a pair class of many members that pairs with no other class of many members (fish on a
// layer that ignores itself, against a boat's few volumes). Its members are kept nowhere; they test
// the few they may pair with, which are kept in lists by class and test every record when queried
// (as large records do). Every other class is on the grid.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics/PhysicsRecords.h"

namespace Platform::PhysicsDetail {

class PairSearch {
public:
    // Brings the pair cache up to date with `table` under the layer rules `ignoreLayers` (bit b of
    // entry a: layers a and b ignore each other) and returns it: keys (PairKey) in order. Every
    // pair whose boxes meet and that may pair is in it.
    const std::vector<uint64_t>& Update(const RecordTable& table, const uint32_t (&ignoreLayers)[32]);
    const std::vector<uint64_t>& Pairs() const { return pairs_; }

    // The pair cache rebuilt from scratch over the fat boxes, and the fat boxes over the records,
    // compared with what was carried from step to step: "" when they agree, else the first
    // difference. Costs a test of every pair of records (debug builds run it after each step).
    std::string Check(const RecordTable& table) const;

    // The pairs whose boxes meet now, that may pair and are of different bodies, by testing every
    // pair of records: what Update's result must contain, for tests.
    static std::vector<uint64_t> AllPairsMeeting(const RecordTable& table,
                                                 const uint32_t (&ignoreLayers)[32]);

    // A record's pair class: its layer and its two flags.
    static int ClassOf(const TriggerRecord& r) {
        return r.layer * 4 + (r.flags & (kRecordTrigger | kRecordReports));
    }
    // The trigger rule on classes: a trigger on one side, one that reports on one side, and layers
    // that do not ignore each other.
    static bool ClassesPair(int a, int b, const uint32_t* ignoreLayers) {
        if (((a | b) & (kRecordTrigger | kRecordReports)) != (kRecordTrigger | kRecordReports)) return false;
        const int la = a >> 2, lb = b >> 2;
        return la == kLayerNone || lb == kLayerNone || !((ignoreLayers[la] >> lb) & 1u);
    }

private:
    static constexpr long kMaxCells = 1024;
    static constexpr float kStepsAhead = 32;
    static constexpr int kClasses = (kLayerNone + 1) * 4;
    static constexpr uint32_t kFewMembers = 32;
    enum : uint8_t { kKeptNowhere = 0, kListed, kGridded };
    // By record: whether it is a moved proxy in this step, and if so whether it was queried yet.
    enum : uint8_t { kUnmoved = 0, kMoved, kQueried };

    struct Span {
        int x0, x1, z0, z1;
        long Cells() const { return (long(x1) - x0 + 1) * (long(z1) - z0 + 1); }
    };
    static constexpr Span kNoCells{0, -1, 0, -1};
    // A grid cell's entry: the record's fat box over x and z and what decides whether it pairs, so
    // that querying a record reads the cells alone; and the lowest cell of its span on the grid
    // (what the grid's bounds make of the box's lower corner), which decides the cell a pair is
    // taken in.
    struct CellItem {
        float x0, z0, x1, z1;
        uint32_t record;
        int bodySerial;
        int cellX0, cellZ0;
        uint8_t pairClass;
    };

    bool Pair(int a, int b) const { return ClassesPair(a, b, ignoreLayers_); }
    bool Candidates(const CellItem& a, const CellItem& b) const;
    bool OnGrid(const TriggerRecord& fat, Span& sp) const;
    Span OnGridCells(const Span& sp) const;
    std::vector<CellItem>& Cell(int x, int z);
    std::vector<CellItem>& CentreCell(const RecordTable& table, uint32_t i);
    void Rebuild(const RecordTable& table);
    uint32_t FindMoved(const RecordTable& table);
    bool ListedClassesOutgrown(const RecordTable& table);
    void Enlarge(const RecordTable& table, uint32_t i);
    void Requery(const RecordTable& table, uint32_t m);

    // By record: its fat box in a copy of the record as last queried (inactive until seen active),
    // the generation then, the update that enlarged it and its box's centre then.
    std::vector<TriggerRecord> fat_;
    std::vector<uint32_t> fatGenerations_, fatAt_;
    std::vector<Vector3> fatFrom_;
    std::vector<uint8_t> moved_;
    // By record: where its fat box is kept (kKeptNowhere, kListed, kGridded, or kKeptLarge) and,
    // on the grid, its cells, as the record's last query found them (what OnGrid and OnGridCells
    // give for that box until the grid is built again).
    static constexpr uint8_t kKeptLarge = kGridded + 1;
    std::vector<uint8_t> keptAs_;
    std::vector<Span> keptCells_;
    std::vector<uint32_t> moveBuffer_;  // this step's moved proxies, in index order
    std::vector<uint64_t> pairs_, nextPairs_, newPairs_;
    // Cells over the records' extent when the grid was built; a span reaching past it is held to
    // its border cells.
    std::vector<std::vector<CellItem>> cells_;
    int gridX0_ = 0, gridZ0_ = 0, gridX1_ = -1, gridZ1_ = -1;
    float cellInv_ = 1;  // 1 / cell size
    std::vector<uint32_t> largeRecords_;
    uint8_t placementOf_[kClasses] = {};
    uint32_t membersOf_[kClasses] = {};              // active records of the class, kept up to date
    std::vector<uint32_t> listed_[kClasses];         // members of listed classes that are not large
    std::vector<uint8_t> listedPartners_[kClasses];  // the listed classes each class pairs with
    uint32_t activeAtBuild_ = 0;
    uint32_t updates_ = 0;
    bool built_ = false;
    uint32_t ignoreLayers_[32] = {};  // the layer rules the grid was built under
};

}  // namespace Platform::PhysicsDetail
