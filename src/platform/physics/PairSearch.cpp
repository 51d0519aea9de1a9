#include "platform/physics/PairSearch.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "platform/core/CacheHint.h"

namespace Platform::PhysicsDetail {

namespace {

bool SameBody(int a, int b) {
    return a != 0 && a == b;
}

// Everything but the box: a record written anew differs here (or in its generation).
bool SameRecord(const TriggerRecord& a, const TriggerRecord& b) {
    return (a.bodySerial == b.bodySerial) & (a.layer == b.layer) & (a.shape == b.shape) &
           (a.flags == b.flags) & (a.active == b.active);
}
// Over x and z only: the pair cache leaves y to the exact test.
bool Within(const TriggerRecord& r, const TriggerRecord& fat) {
    return (r.min.x >= fat.min.x) & (r.min.z >= fat.min.z) & (r.max.x <= fat.max.x) & (r.max.z <= fat.max.z);
}

// SameRecord(r, fat) & Within(r, fat) from two loads of each box: the box's first four floats
// (min.x min.y min.z max.x) and the four from max.x on (max.x max.y max.z, the body's serial), so
// that lanes 0 and 2 hold min.x and min.z in the one and max.x and max.z in the other: the same
// four ordered float comparisons (a NaN is outside), and the eight bytes after the box (the body's
// serial, then layer, shape, flags and active, a byte each) compared as one integer.
static_assert(offsetof(TriggerRecord, min) == 0 && offsetof(TriggerRecord, max) == 12 &&
                  offsetof(TriggerRecord, bodySerial) == 24 && offsetof(TriggerRecord, layer) == 28 &&
                  offsetof(TriggerRecord, shape) == 29 && offsetof(TriggerRecord, flags) == 30 &&
                  offsetof(TriggerRecord, active) == 31,
              "the lanes below are the record's fields");
bool SameAndWithin(const TriggerRecord& r, const TriggerRecord& fat) {
    const float* rf = &r.min.x;
    const float* kf = &fat.min.x;
    const __m128 inside = _mm_and_ps(_mm_cmpge_ps(_mm_loadu_ps(rf), _mm_loadu_ps(kf)),
                                     _mm_cmple_ps(_mm_loadu_ps(rf + 3), _mm_loadu_ps(kf + 3)));
    uint64_t rest, fatRest;
    std::memcpy(&rest, &r.bodySerial, sizeof rest);
    std::memcpy(&fatRest, &fat.bodySerial, sizeof fatRest);
    const bool fast = ((_mm_movemask_ps(inside) & 0x5) == 0x5) & (rest == fatRest);
    assert(fast == (SameRecord(r, fat) & Within(r, fat)));
    return fast;
}

// The cell holding `v` (floor without a library call; far-off and non-finite values are held to a
// range whose spans count as large).
int CellOf(float v, float inv) {
    float s = v * inv;
    if (!(s > -1e9f))
        s = -1e9f;
    else if (s > 1e9f)
        s = 1e9f;
    int i = static_cast<int>(s);
    return i - (static_cast<float>(i) > s ? 1 : 0);
}
// Bins of box sides by binary exponent, from 2^-kSizeBias (and below) to 2^10 (and above).
constexpr int kSizeBias = 2;
constexpr int kSizeBins = 13;
int SizeBin(float side) {
    if (!(side > 0.25f)) return 0;
    if (!(side < 1024.0f)) return kSizeBins - 1;
    uint32_t bits;
    std::memcpy(&bits, &side, sizeof bits);
    return int((bits >> 23) & 0xFFu) - 127 + kSizeBias;
}
// A range of cells with room around it, at most a `keep` part of it kept about its middle.
void Widen(int& lo, int& hi, double keep) {
    int64_t width = int64_t(hi) - lo + 1;
    const int64_t room = width / 8 + 2;
    width += 2 * room;
    const int64_t kept = std::max<int64_t>(1, int64_t(double(width) * keep));
    const int64_t first = int64_t(lo) - room + (width - kept) / 2;
    lo = int(first);
    hi = int(first + kept - 1);
}

template <class List, class Match>
void EraseFirst(List& list, Match match) {
    auto it = std::find_if(list.begin(), list.end(), match);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

}  // namespace

bool PairSearch::Candidates(const CellItem& a, const CellItem& b) const {
    return !(a.x0 > b.x1) & !(b.x0 > a.x1) & !(a.z0 > b.z1) & !(b.z0 > a.z1) &&
           Pair(a.pairClass, b.pairClass) && !SameBody(a.bodySerial, b.bodySerial);
}

// The cells of a fat box; false when it covers too many to be on the grid.
bool PairSearch::OnGrid(const TriggerRecord& fat, Span& sp) const {
    sp = {CellOf(fat.min.x, cellInv_), CellOf(fat.max.x, cellInv_), CellOf(fat.min.z, cellInv_),
          CellOf(fat.max.z, cellInv_)};
    const long n = sp.Cells();
    return n > 0 && n <= kMaxCells;
}

PairSearch::Span PairSearch::OnGridCells(const Span& sp) const {
    return {std::clamp(sp.x0, gridX0_, gridX1_), std::clamp(sp.x1, gridX0_, gridX1_),
            std::clamp(sp.z0, gridZ0_, gridZ1_), std::clamp(sp.z1, gridZ0_, gridZ1_)};
}

std::vector<PairSearch::CellItem>& PairSearch::Cell(int x, int z) {
    return cells_[size_t(x - gridX0_) * size_t(gridZ1_ - gridZ0_ + 1) + size_t(z - gridZ0_)];
}

// The cell at the centre of a record's box.
std::vector<PairSearch::CellItem>& PairSearch::CentreCell(const RecordTable& table, uint32_t i) {
    const TriggerRecord& r = table.records[i];
    const int x = std::clamp(CellOf((r.min.x + r.max.x) * 0.5f, cellInv_), gridX0_, gridX1_);
    const int z = std::clamp(CellOf((r.min.z + r.max.z) * 0.5f, cellInv_), gridZ0_, gridZ1_);
    return Cell(x, z);
}

// Drops the pair cache and builds the grid anew. Its cells are about twice the median of the
// active records' larger sides over x and z, a power of two (a typical record then covers one to
// four cells; a few huge ones do not move it); sides are binned by their binary exponent. Its
// extent is that of the records with some room, and no more than a few cells per record.
void PairSearch::Rebuild(const RecordTable& table) {
    const std::vector<TriggerRecord>& records = table.records;
    const size_t n = records.size();
    fat_.assign(n, TriggerRecord{});
    fatGenerations_.assign(n, 0);
    fatFrom_.assign(n, Vector3());
    fatAt_.assign(n, 0);
    moved_.assign(n, kUnmoved);
    keptAs_.assign(n, kKeptNowhere);
    keptCells_.assign(n, kNoCells);
    moveBuffer_.clear();
    pairs_.clear();
    largeRecords_.clear();
    for (auto& list : listed_) list.clear();
    uint32_t bins[kSizeBins] = {};
    uint32_t active = 0;
    for (const TriggerRecord& r : records) {
        if (!r.active) continue;
        ++bins[SizeBin(std::max(r.max.x - r.min.x, r.max.z - r.min.z))];
        ++active;
    }
    int median = 0;
    for (uint32_t counted = 0; median < kSizeBins - 1; ++median) {
        counted += bins[median];
        if (2 * counted >= active) break;
    }
    // Bin b holds sides in [2^(b - kSizeBias), 2^(b - kSizeBias + 1)): cells of twice the top.
    cellInv_ = 1.0f / std::ldexp(1.0f, median - kSizeBias + 2);
    gridX0_ = gridZ0_ = INT32_MAX;
    gridX1_ = gridZ1_ = INT32_MIN;
    for (const TriggerRecord& r : records) {
        Span sp;
        if (!r.active || !OnGrid(r, sp)) continue;
        gridX0_ = std::min(gridX0_, sp.x0);
        gridX1_ = std::max(gridX1_, sp.x1);
        gridZ0_ = std::min(gridZ0_, sp.z0);
        gridZ1_ = std::max(gridZ1_, sp.z1);
    }
    if (gridX0_ > gridX1_) gridX0_ = gridX1_ = gridZ0_ = gridZ1_ = 0;
    // Cells with the room that Widen adds (about a quarter more each way).
    const double wanted = (double(gridX1_) - gridX0_ + 1) * (double(gridZ1_) - gridZ0_ + 1) * 1.25 * 1.25;
    const double most = std::max(4096.0, 4.0 * active);
    const double keep = wanted > most ? std::sqrt(most / wanted) : 1.0;
    Widen(gridX0_, gridX1_, keep);
    Widen(gridZ0_, gridZ1_, keep);
    cells_.assign(size_t(gridX1_ - gridX0_ + 1) * size_t(gridZ1_ - gridZ0_ + 1), {});
    uint32_t members[kClasses] = {};
    for (const TriggerRecord& r : records)
        if (r.active) ++members[ClassOf(r)];
    for (int c = 0; c < kClasses; ++c) {
        if (members[c] <= kFewMembers) continue;
        placementOf_[c] = kKeptNowhere;
        for (int d = 0; d < kClasses; ++d)
            if (members[d] > kFewMembers && Pair(c, d)) placementOf_[c] = kGridded;
    }
    for (int c = 0; c < kClasses; ++c) {
        if (members[c] > kFewMembers) continue;
        placementOf_[c] = kGridded;
        for (int d = 0; d < kClasses; ++d)
            if (members[d] > kFewMembers && placementOf_[d] == kKeptNowhere && Pair(c, d))
                placementOf_[c] = kListed;
    }
    // Counted again as the moved proxies are queried (see ListedClassesOutgrown).
    std::fill(std::begin(membersOf_), std::end(membersOf_), 0u);
    for (int c = 0; c < kClasses; ++c) {
        listedPartners_[c].clear();
        for (int d = 0; d < kClasses; ++d)
            if (placementOf_[d] == kListed && Pair(c, d)) listedPartners_[c].push_back(uint8_t(d));
    }
    activeAtBuild_ = active;
    built_ = true;
}

// Marks this step's moved proxies; returns how many records are active.
uint32_t PairSearch::FindMoved(const RecordTable& table) {
    uint32_t active = 0;
    const TriggerRecord* const records = table.records.data();
    const TriggerRecord* const fat = fat_.data();
    const uint32_t* const generations = table.generations.data();
    const uint32_t* const fatGenerations = fatGenerations_.data();
    const uint32_t n = uint32_t(table.records.size());
    for (uint32_t i = 0; i < n; ++i) {
        const TriggerRecord& r = records[i];
        const TriggerRecord& k = fat[i];
        active += r.active;
        if (SameAndWithin(r, k) & (fatGenerations[i] == generations[i])) continue;
        if (!r.active & !k.active) continue;
        moved_[i] = kMoved;
        moveBuffer_.push_back(i);
    }
    return active;
}

// The members of the classes after this step's moves, which may leave a listed class with too
// many members to be listed: true then.
bool PairSearch::ListedClassesOutgrown(const RecordTable& table) {
    bool outgrown = false;
    for (uint32_t i : moveBuffer_) {
        if (fat_[i].active) --membersOf_[ClassOf(fat_[i])];
        if (!table.records[i].active) continue;
        const int c = ClassOf(table.records[i]);
        if (++membersOf_[c] > 2 * kFewMembers && placementOf_[c] == kListed) outgrown = true;
    }
    return outgrown;
}

// A record's new fat box: its box stretched by kStepsAhead steps of its movement since it was last
// enlarged, the way it went (a swimming fish keeps its course for a while), and widened all round
// by a quarter of that (for turns), or a twentieth of its largest side if more. The stretch is at
// most four times that side (or four units, for small ones): a fish swims a few of its lengths
// between queries, and a teleport does not leave it with a huge box. A record written anew starts
// with the least.
void PairSearch::Enlarge(const RecordTable& table, uint32_t i) {
    const TriggerRecord& r = table.records[i];
    TriggerRecord& k = fat_[i];
    const Vector3 centre = (r.min + r.max) * 0.5f;
    const float side = std::max({r.max.x - r.min.x, r.max.y - r.min.y, r.max.z - r.min.z});
    Vector3 ahead;
    float margin = 0.05f * side;
    if (k.active && SameRecord(r, k) && fatGenerations_[i] == table.generations[i]) {
        ahead = (centre - fatFrom_[i]) * (kStepsAhead / float(updates_ - fatAt_[i]));
        const float reach = ahead.Magnitude(), most = 4.0f * std::max(side, 1.0f);
        if (reach > most) ahead = ahead * (most / reach);
        margin = std::max(margin, 0.25f * std::min(reach, most));
    }
    const Vector3 m(margin, margin, margin);
    k = r;
    k.min = r.min + Vector3::Min(ahead, Vector3()) - m;
    k.max = r.max + Vector3::Max(ahead, Vector3()) + m;
    fatGenerations_[i] = table.generations[i];
    fatAt_[i] = updates_;
    fatFrom_[i] = centre;
}

// Moved proxy `m`: its new fat box goes where its class is kept (or among the large records) and
// it finds its new pairs. Of a pair of two moved proxies, the one queried later takes it (it sees
// the other's new box); a pair on the grid is taken in the cell holding the lower corner of the
// overlap of their spans.
void PairSearch::Requery(const RecordTable& table, uint32_t m) {
    // Items tested directly (not on the grid) have no cells.
    auto itemOf = [](uint32_t i, const TriggerRecord& k, int cellX0 = 0, int cellZ0 = 0) {
        return CellItem{
            k.min.x, k.min.z, k.max.x, k.max.z, i, k.bodySerial, cellX0, cellZ0, uint8_t(ClassOf(k))};
    };
    // Where the last query put it.
    Span before = kNoCells;
#ifndef NDEBUG
    if (fat_[m].active) {
        const int c = ClassOf(fat_[m]);
        Span sp;
        const bool onGrid = OnGrid(fat_[m], sp);
        assert(keptAs_[m] == (!onGrid ? kKeptLarge : placementOf_[c]));
        assert(keptAs_[m] != kGridded ||
               std::memcmp(&keptCells_[m], &(sp = OnGridCells(sp)), sizeof sp) == 0);
    } else {
        assert(keptAs_[m] == kKeptNowhere);
    }
#endif
    if (keptAs_[m] == kKeptLarge)
        EraseFirst(largeRecords_, [m](uint32_t q) { return q == m; });
    else if (keptAs_[m] == kListed)
        EraseFirst(listed_[ClassOf(fat_[m])], [m](uint32_t q) { return q == m; });
    else if (keptAs_[m] == kGridded)
        before = keptCells_[m];
    Enlarge(table, m);
    moved_[m] = kQueried;
    const TriggerRecord& a = fat_[m];
    const int pairClass = ClassOf(a);
    Span now;
    const bool large = a.active && !OnGrid(a, now);
    const uint8_t placement = placementOf_[pairClass];
    now = a.active && !large && placement == kGridded ? OnGridCells(now) : kNoCells;
    for (int x = before.x0; x <= before.x1; ++x)
        for (int z = before.z0; z <= before.z1; ++z)
            if (x < now.x0 || x > now.x1 || z < now.z0 || z > now.z1)
                EraseFirst(Cell(x, z), [m](const CellItem& c) { return c.record == m; });
    keptAs_[m] = !a.active ? uint8_t(kKeptNowhere) : large ? kKeptLarge : placement;
    keptCells_[m] = now;
    if (!a.active) return;
    const CellItem mine = itemOf(m, a, now.x0, now.z0);
    if (large || placement == kListed) {
        if (large)
            largeRecords_.push_back(m);
        else
            listed_[pairClass].push_back(m);
        for (uint32_t q = 0; q < fat_.size(); ++q)
            if (q != m && fat_[q].active && moved_[q] != kMoved && Candidates(mine, itemOf(q, fat_[q])))
                newPairs_.push_back(PairKey(m, q));
        return;
    }
    auto test = [&](uint32_t q) {
        if (moved_[q] != kMoved && Candidates(mine, itemOf(q, fat_[q]))) newPairs_.push_back(PairKey(m, q));
    };
    for (uint32_t q : largeRecords_) test(q);
    for (uint8_t c : listedPartners_[pairClass])
        for (uint32_t q : listed_[c]) test(q);
    for (int x = now.x0; x <= now.x1; ++x)
        for (int z = now.z0; z <= now.z1; ++z) {
            std::vector<CellItem>& list = Cell(x, z);
            bool placed = false;
            for (CellItem& item : list) {
                // Most items of a cell are not candidates: their boxes first, then whether this is
                // the cell of the pair, then the classes.
                const bool meet =
                    !(mine.x0 > item.x1) & !(item.x0 > mine.x1) & !(mine.z0 > item.z1) & !(item.z0 > mine.z1);
                if (item.record == m) {
                    item = mine;
                    placed = true;
                } else if (meet && x == std::max(now.x0, item.cellX0) && z == std::max(now.z0, item.cellZ0) &&
                           Pair(mine.pairClass, item.pairClass) &&
                           !SameBody(mine.bodySerial, item.bodySerial) && moved_[item.record] != kMoved) {
                    newPairs_.push_back(PairKey(m, item.record));
                }
            }
            if (!placed) list.push_back(mine);
        }
}

const std::vector<uint64_t>& PairSearch::Update(const RecordTable& table,
                                                const uint32_t (&ignoreLayers)[32]) {
    ++updates_;
    auto rebuild = [&] {
        std::memcpy(ignoreLayers_, ignoreLayers, sizeof ignoreLayers_);
        Rebuild(table);
    };
    if (!built_ || std::memcmp(ignoreLayers_, ignoreLayers, sizeof ignoreLayers_) != 0) rebuild();
    const size_t n = table.Size();
    if (fat_.size() < n) {
        fat_.resize(n);
        fatGenerations_.resize(n);
        fatFrom_.resize(n);
        fatAt_.resize(n);
        moved_.resize(n);
        keptAs_.resize(n, kKeptNowhere);
        keptCells_.resize(n, kNoCells);
    }
    // Records many more than the grid was made for, or a class too many to list: built anew.
    const uint32_t active = FindMoved(table);
    if (active > 2 * std::max<uint32_t>(activeAtBuild_, 128) || ListedClassesOutgrown(table)) {
        rebuild();
        FindMoved(table);
        ListedClassesOutgrown(table);
    }
    newPairs_.clear();
    // What a moved proxy reads is scattered: its record, then the list of the cell at its centre,
    // then that list's items are asked for a few records ahead.
    constexpr size_t kRecordsAhead = 12, kListsAhead = 6, kItemsAhead = 3;
    for (size_t k = 0; k < moveBuffer_.size(); ++k) {
        if (k + kRecordsAhead < moveBuffer_.size()) {
            CacheHint::Prefetch(&table.records[moveBuffer_[k + kRecordsAhead]], CacheHint::kLine);
            CacheHint::Prefetch(&fat_[moveBuffer_[k + kRecordsAhead]], CacheHint::kLine);
        }
        if (k + kListsAhead < moveBuffer_.size())
            CacheHint::Prefetch(&CentreCell(table, moveBuffer_[k + kListsAhead]), CacheHint::kLine);
        if (k + kItemsAhead < moveBuffer_.size())
            CacheHint::Prefetch(CentreCell(table, moveBuffer_[k + kItemsAhead]).data());
        Requery(table, moveBuffer_[k]);
    }
    // The pairs of unmoved records as they were, merged with the moved proxies' new ones.
    std::sort(newPairs_.begin(), newPairs_.end());
    // Written through a plain pointer into room for both lists (a push read the bounds again
    // each time).
    nextPairs_.resize(pairs_.size() + newPairs_.size());
    uint64_t* out = nextPairs_.data();
    const uint8_t* const moved = moved_.data();
    const uint64_t* next = newPairs_.data();
    const uint64_t* const newEnd = next + newPairs_.size();
    for (uint64_t key : pairs_) {
        if ((moved[KeyLow(key)] | moved[KeyHigh(key)]) != kUnmoved) continue;
        for (; next != newEnd && *next < key; ++next) *out++ = *next;
        *out++ = key;
    }
    out = std::copy(next, newEnd, out);
    nextPairs_.resize(size_t(out - nextPairs_.data()));
    pairs_.swap(nextPairs_);
    for (uint32_t i : moveBuffer_) moved_[i] = kUnmoved;
    moveBuffer_.clear();
    return pairs_;
}

std::string PairSearch::Check(const RecordTable& table) const {
    if (!built_) return pairs_.empty() ? "" : "pairs without a grid";
    const std::vector<TriggerRecord>& records = table.records;
    if (fat_.size() < records.size()) return "fewer fat boxes than records";
    for (uint32_t i = 0; i < records.size(); ++i) {
        const TriggerRecord& r = records[i];
        const TriggerRecord& k = fat_[i];
        if (r.active != k.active ||
            (r.active && (!SameRecord(r, k) || fatGenerations_[i] != table.generations[i] || !Within(r, k))))
            return "record " + std::to_string(i) + " is not inside its fat box";
    }
    for (const std::vector<CellItem>& list : cells_)
        for (const CellItem& item : list) {
            const Span sp = OnGridCells({CellOf(item.x0, cellInv_), CellOf(item.x1, cellInv_),
                                         CellOf(item.z0, cellInv_), CellOf(item.z1, cellInv_)});
            if (item.cellX0 != sp.x0 || item.cellZ0 != sp.z0)
                return "the cells kept for record " + std::to_string(item.record) +
                       " are not those of its box";
        }
    std::vector<uint64_t> scratch;
    for (uint32_t i = 0; i < fat_.size(); ++i) {
        if (!fat_[i].active) continue;
        for (uint32_t j = i + 1; j < fat_.size(); ++j) {
            const TriggerRecord& a = fat_[i];
            const TriggerRecord& b = fat_[j];
            if (b.active && MeetOverXZ(a, b) && Pair(ClassOf(a), ClassOf(b)) &&
                !SameBody(a.bodySerial, b.bodySerial))
                scratch.push_back(PairKey(i, j));
        }
    }
    if (scratch == pairs_) return "";
    std::vector<uint64_t> missing, extra;
    std::set_difference(scratch.begin(), scratch.end(), pairs_.begin(), pairs_.end(),
                        std::back_inserter(missing));
    std::set_difference(pairs_.begin(), pairs_.end(), scratch.begin(), scratch.end(),
                        std::back_inserter(extra));
    auto name = [](uint64_t key) { return std::to_string(KeyLow(key)) + "-" + std::to_string(KeyHigh(key)); };
    if (!missing.empty()) return "pair " + name(missing.front()) + " missing from the pair cache";
    if (!extra.empty()) return "pair " + name(extra.front()) + " in the pair cache but not in the rebuild";
    return "the pair cache is out of order or holds a pair twice";
}

std::vector<uint64_t> PairSearch::AllPairsMeeting(const RecordTable& table,
                                                  const uint32_t (&ignoreLayers)[32]) {
    std::vector<uint64_t> out;
    const std::vector<TriggerRecord>& records = table.records;
    for (uint32_t i = 0; i < records.size(); ++i) {
        if (!records[i].active) continue;
        for (uint32_t j = i + 1; j < records.size(); ++j) {
            const TriggerRecord& a = records[i];
            const TriggerRecord& b = records[j];
            if (b.active && BoxesMeet(a, b) && ClassesPair(ClassOf(a), ClassOf(b), ignoreLayers) &&
                !SameBody(a.bodySerial, b.bodySerial))
                out.push_back(PairKey(i, j));
        }
    }
    return out;
}

}  // namespace Platform::PhysicsDetail
