#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"
#include "platform/spline/SplineSample.h"

namespace Platform {

class TypeRegistry;

// A smooth path through authored control points (the spline path package). Authored fields:
//   "points"         the control points, at least two
//   "space"          "Local" (default: points move with the object's transform) or "World"
//   "closed"         false (default: from the first point to the last) or true (a loop back to
//                    the first)
//   "interpolation"  "CatmullRom" (default: a centripetal Catmull-Rom curve through every point,
//                    without cusps or loops between close points) or "Linear" (straight segments)
//
// Every query is in world space and measures distance in world units along the curve. Distance is
// arc length: a table baked on first use (and again after the points, the closed flag or, for a
// Local path, the object's world pose changed) maps distance to the curve parameter, so a query
// costs O(1) and allocates nothing (Nearest, O(samples), builds tables of its own on its first
// call after a bake); positions at a distance are exact to about 1e-5 of the length.
// Percent is distance over length (0 at the start, 1 at the end), not the curve parameter.
// Out-of-range arguments: a distance on a closed path wraps round the loop, on an open path it is
// clamped to the ends; a percent is clamped to 0..1 on both. A path of fewer than two points (or of
// no length) answers with its first point (or the object's position), length 0, direction +z.
// Orientation: forward along the direction of travel, up as close as possible to the path's up (the
// object's up for a Local path, world up for a World path).
class SplinePath final : public Component {
public:
    enum class Space { Local, World };
    enum class Kind { CatmullRom, Linear };

    static void Register(TypeRegistry& r);

    // ---- authored shape
    const std::vector<Vector3>& Points() const { return points; }
    void SetPoints(std::vector<Vector3> p);
    int PointCount() const { return static_cast<int>(points.size()); }
    // Control point `index` in world space.
    Vector3 GetPoint(int index) const;
    bool IsClosed() const { return closed; }
    void SetClosed(bool c);
    Space GetSpace() const { return space; }
    void SetSpace(Space s);
    Kind GetKind() const { return interpolation; }
    void SetKind(Kind k);

    // ---- queries (world space, world units)
    float Length() const {
        Refresh();
        return length_;
    }
    SplineSample SampleAtDistance(float distance) const;
    Vector3 PositionAtDistance(float distance) const;
    Vector3 DirectionAtDistance(float distance) const;
    Quaternion RotationAtDistance(float distance) const;
    float PercentAtDistance(float distance) const {
        Refresh();
        if (length_ <= 0.0f || !(distance == distance)) return 0.0f;
        return std::clamp(distance * inverseLength_, 0.0f, 1.0f);
    }
    float DistanceAtPercent(float percent) const;
    SplineSample SampleAtPercent(float percent) const;
    Vector3 PositionAtPercent(float percent) const;
    Vector3 DirectionAtPercent(float percent) const;
    Quaternion RotationAtPercent(float percent) const;
    // The orientation of a sample this path answered: forward along its direction, up as close as
    // possible to the path's up. With SampleAtDistance it gives a follower's point and rotation
    // from one lookup. Quaternion::LookRotation(sample.direction, up) to float rounding (and unit
    // to rounding), with a much shorter chain of dependent steps: see the definition.
    Quaternion Orientation(const SplineSample& sample) const;
    // The point of the path nearest to `worldPosition` (O(number of baked samples)).
    SplineSample Nearest(Vector3 worldPosition) const;
    float NearestDistance(Vector3 worldPosition) const { return Nearest(worldPosition).distance; }
    float NearestPercent(Vector3 worldPosition) const { return Nearest(worldPosition).percent; }
    Vector3 NearestPoint(Vector3 worldPosition) const { return Nearest(worldPosition).position; }

    // Baked samples per segment between two control points.
    static constexpr int kSamplesPerSegment = 16;

private:
    // A segment as a cubic in its parameter t in 0..1: ((a t + b) t + c) t + d.
    struct Cubic {
        Vector3 a, b, c, d;
    };
    // The curve parameter at one of equal steps of distance and its rate of change there (per
    // world unit); the table of them is the inverse of the arc length.
    struct InverseEntry {
        float u, slope;
    };

public:
    // A follower's copy of the piece of the path it was last on and ahead: a few intervals of the
    // distance table and the cubic of one segment. A query through a cursor answers exactly what
    // the same query without one answers; while the follower stays on that piece it reads the
    // cursor instead of the path's tables, which for thousands of followers are rarely in the
    // cache. A fish at 7.3 units/s on a path of 125 units crosses one interval in about 7 steps,
    // the window in about 50. A cursor may be used with any path: a change of path or a new bake
    // refills it.
    //
    // The cursor also holds the path's own numbers a step reads (length, spacing, sizes of the
    // tables, closed, up), copied from the World path it was last used with: while no path
    // anywhere has been edited, baked, made or destroyed since (one global count of such edits),
    // a query through the cursor reads neither the path's object nor its tables unless the
    // follower leaves the window. A Local path is checked against its object's pose on every
    // query, as without a cursor: while the transform's world stamp is the one the copies were
    // taken at (and nothing was edited since), its pose is the same to the bit, and the query
    // reads the transform's stamp alone. Debug builds compare the copies with the path on every
    // query.
    class Cursor {
    private:
        friend class SplinePath;
        static constexpr int kEntries = 8;     // the entries of kEntries - 1 intervals
        const SplinePath* path = nullptr;      // the path the copies below are of
        uint64_t edits = 0;                    // gPathEdits when they were taken; 0: check the path
        uint64_t copied = 0;                   // the same for a Local path, whose pose is checked first
        uint64_t bake = 0;                     // bakeId_ of the path it was filled from; 0 never is one
        const Transform* transform = nullptr;  // a Local path's object's, and its world stamp
        uint64_t stamp = 0;                    // when the copies were found current
        float length = 0.0f, inverseLength = 0.0f, spacing = 0.0f, inverseSpacing = 0.0f;
        int total = 0;  // intervals of the distance table
        int segments = 0;
        bool closed = false;
        bool worldUp = false;  // the path's up is world up
        int first = -1;        // interval j is in the window for first <= j < last
        int last = -1;
        int segment = -1;
        InverseEntry entries[kEntries]{};  // entries first .. last of the path's table
        Cubic cubic{};
    };
    // Whether a follower at `distance` is at or past the end: what `PercentAtDistance(distance)
    // >= 1`, or a distance of at least the length, or a path of no length say, through its cursor.
    // Inline: every fish asks on every physics step.
    bool ReachedEnd(float distance, Cursor& cursor) const {
        if (!Prepare(cursor)) return true;
        if (distance >= cursor.length) return true;
        // PercentAtDistance: 0 for NaN, which is not the end.
        return distance == distance && std::clamp(distance * cursor.inverseLength, 0.0f, 1.0f) >= 1.0f;
    }
    // SampleAtDistance, through a follower's cursor.
    SplineSample SampleAtDistance(float distance, Cursor& cursor) const;
    // Where a follower at `distance` stands and how it is turned, through its cursor: the position
    // of SampleAtDistance and the Orientation of that sample, to float rounding, scaled by a
    // positive factor of about 2 to 4 (not normalised: the transform it is handed to normalises).
    // It is for every fish on every physics step, so the turn comes straight from the curve's
    // derivative: the lengths it needs are taken side by side instead of one after the other.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    Pose PoseAtDistance(float distance, Cursor& cursor) const;

    SplinePath() { CountEdit(); }
    ~SplinePath() override { CountEdit(); }

protected:
    void OnCreate() override;

private:
    // Bakes when the shape or (Local) the object's pose changed since the last bake. Inline: a
    // World path that is baked costs one test per query.
    void Refresh() const {
        if (dirty_ || space == Space::Local) RefreshPose();
    }
    void RefreshPose() const;
    void Bake() const;
    // The tables only Nearest needs (the polyline and the arc length at every sample), built on
    // its first call after a bake: a path that is only followed never holds them.
    void BakeNearestTables() const;
    // Arc length at every baked sample, into `out` (kSamplesPerSegment per segment, plus the end).
    void MeasureSamples(std::vector<float>& out) const;
    // Curve parameter u (segment index + t) at a distance already brought into 0..length.
    float ParameterAt(float distance) const;
    float DistanceAtParameter(float u) const;
    // Arc length from baked sample `sample` to parameter u, which lies in the same sample interval.
    float ArcLength(int sample, float u) const;
    void Evaluate(float u, Vector3& position, Vector3& derivative) const;
    static void EvaluateCubic(const Cubic& c, float t, Vector3& position, Vector3& derivative) {
        position = ((c.a * t + c.b) * t + c.c) * t + c.d;
        derivative = (c.a * (3.0f * t) + c.b * 2.0f) * t + c.c;
    }
    // Cubic Hermite between two entries of the distance table, f in 0..1 between them.
    static float Interpolate(const InverseEntry& a, const InverseEntry& b, float f, float spacing) {
        // The rates are stored next to the entries.
        float u0 = a.u, u1 = b.u, m0 = a.slope * spacing, m1 = b.slope * spacing;
        float f2 = f * f, f3 = f2 * f;
        float u =
            (2 * f3 - 3 * f2 + 1) * u0 + (f3 - 2 * f2 + f) * m0 + (-2 * f3 + 3 * f2) * u1 + (f3 - f2) * m1;
        return std::clamp(u, u0, u1);
    }
    SplineSample SampleAtParameter(float u, float distance) const;
    // The sample at parameter u from the curve's position and derivative there.
    SplineSample SampleFrom(float u, float distance, Vector3 position, Vector3 derivative) const;
    // Orientation of a unit direction when the path's up is world up.
    Quaternion OrientationUnderWorldUp(Vector3 f) const;
    // The steps of SampleAtDistance through a cursor up to the curve's position and derivative at
    // the distance (brought into 0..length as `d`, at parameter `u`); false for a path of no length.
    bool LookUp(float distance, Cursor& cursor, float& d, float& u, Vector3& position,
                Vector3& derivative) const;
    // The cursor's window of the distance table moved to start at interval j; its cubic to
    // segment s.
    void MoveWindow(Cursor& cursor, int j) const;
    void MoveSegment(Cursor& cursor, int s) const;
    float NormalizeDistance(float distance) const { return NormalizeDistance(distance, length_, closed); }
    static float NormalizeDistance(float distance, float length, bool closed) {
        if (distance >= 0.0f && distance <= length) return distance;  // the usual case, without fmod
        return NormalizeOutside(distance, length, closed);
    }
    static float NormalizeOutside(float distance, float length, bool closed);
    // Brings the path up to date and the cursor's copies of its numbers with it, unless they are
    // current; false for a path of no length. Inline up to the test that they are current.
    bool Prepare(Cursor& cursor) const {
        if (cursor.path == this &&
            (cursor.edits == edits_ ||
             (cursor.copied == edits_ && cursor.transform->WorldStamp() == cursor.stamp))) {
#ifndef NDEBUG
            CheckCopies(cursor);
#endif
            return true;
        }
        return PrepareAgain(cursor);
    }
    bool PrepareAgain(Cursor& cursor) const;
    // Asserts that a cursor found current holds this path's numbers (debug builds).
    void CheckCopies(const Cursor& cursor) const;
    // Any edit, bake, creation or destruction of any path: cursors' copies are current only while
    // this count stands where it stood when they were taken.
    static void CountEdit() {
        ++edits_;
    }
    // Edits so far, from 1: a cursor whose count is 0 is never current.
    static inline uint64_t edits_ = 1;

    // Authored.
    std::vector<Vector3> points;
    Space space = Space::Local;
    bool closed = false;
    Kind interpolation = Kind::CatmullRom;

    // Baked state (queries are const; the table is a cache of the authored shape). What every
    // query reads comes first, together.
    mutable bool dirty_ = true;
    mutable float length_ = 0.0f;
    mutable float inverseLength_ = 0.0f;
    mutable float spacing_ = 0.0f;  // distance between entries of inverse_
    mutable float inverseSpacing_ = 0.0f;
    mutable uint64_t bakeId_ = 0;  // unique among all bakes of all paths; cursors compare it
    mutable Vector3 up_ = Vector3::Up();
    mutable std::vector<InverseEntry> inverse_;
    mutable std::vector<Cubic> segments_;
    mutable Vector3 fallback_;  // the answer of a path with no length
    mutable Vector3 bakedPosition_;
    mutable Quaternion bakedRotation_;
    mutable Vector3 bakedScale_;
    mutable uint64_t comparedStamp_ = 0;  // the transform's world stamp at the last equal compare
    // Nearest's tables (see BakeNearestTables); empty until then.
    mutable bool nearestBaked_ = false;
    mutable std::vector<Vector3> samples_;       // kSamplesPerSegment per segment, plus the end
    mutable std::vector<float> sampleDistance_;  // arc length at each sample
};

}  // namespace Platform
