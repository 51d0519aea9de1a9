#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Quaternion.h"
#include "platform/Vector3.h"
#include "platform/spline/SplineSample.h"

namespace Platform {

class TypeRegistry;

// A smooth path through authored control points (the spline path package). Authored fields:
//   "points"  the control points, at least two
//   "space"   "Local" (default: points move with the object's transform) or "World"
//   "closed"  false (default: from the first point to the last) or true (a loop back to the first)
//   "type"    "CatmullRom" (default: a centripetal Catmull-Rom curve through every point, without
//             cusps or loops between close points) or "Linear" (straight segments)
//
// Every query is in world space and measures distance in world units along the curve. Distance is
// arc length: a table baked on first use (and again after the points, the closed flag or, for a
// Local path, the object's world pose changed) maps distance to the curve parameter, so a query
// costs O(1), allocates nothing and is exact to well under a thousandth of the length.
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
    Kind GetKind() const { return type; }
    void SetKind(Kind k);

    // ---- queries (world space, world units)
    float Length() const;
    SplineSample SampleAtDistance(float distance) const;
    Vector3 PositionAtDistance(float distance) const;
    Vector3 DirectionAtDistance(float distance) const;
    Quaternion RotationAtDistance(float distance) const;
    float PercentAtDistance(float distance) const;
    float DistanceAtPercent(float percent) const;
    SplineSample SampleAtPercent(float percent) const;
    Vector3 PositionAtPercent(float percent) const;
    Vector3 DirectionAtPercent(float percent) const;
    Quaternion RotationAtPercent(float percent) const;
    // The point of the path nearest to `worldPosition` (O(number of baked samples)).
    SplineSample Nearest(Vector3 worldPosition) const;
    float NearestDistance(Vector3 worldPosition) const { return Nearest(worldPosition).distance; }
    float NearestPercent(Vector3 worldPosition) const { return Nearest(worldPosition).percent; }
    Vector3 NearestPoint(Vector3 worldPosition) const { return Nearest(worldPosition).position; }

    // Baked samples per segment between two control points.
    static constexpr int kSamplesPerSegment = 32;

protected:
    void OnCreate() override;

private:
    // A segment as a cubic in its parameter t in 0..1: ((a t + b) t + c) t + d.
    struct Cubic {
        Vector3 a, b, c, d;
    };

    // Bakes when the shape or (Local) the object's pose changed since the last bake.
    void Refresh() const;
    void Bake() const;
    // Curve parameter u (segment index + t) at a distance already brought into 0..length.
    float ParameterAt(float distance) const;
    float DistanceAtParameter(float u) const;
    void Evaluate(float u, Vector3& position, Vector3& derivative) const;
    SplineSample SampleAtParameter(float u, float distance) const;
    float NormalizeDistance(float distance) const;

    // Authored.
    std::vector<Vector3> points;
    Space space = Space::Local;
    bool closed = false;
    Kind type = Kind::CatmullRom;

    // Baked state (queries are const; the table is a cache of the authored shape).
    mutable bool dirty_ = true;
    mutable Vector3 bakedPosition_;
    mutable Quaternion bakedRotation_;
    mutable Vector3 bakedScale_;
    mutable std::vector<Cubic> segments_;
    mutable std::vector<Vector3> samples_;      // kSamplesPerSegment per segment, plus the end
    mutable std::vector<float> sampleDistance_;  // arc length at each sample
    mutable std::vector<float> parameterAt_;     // curve parameter at equal steps of distance
    mutable float length_ = 0.0f;
    mutable Vector3 up_ = Vector3::Up();
    mutable Vector3 fallback_;  // the answer of a path with no length
};

}  // namespace Platform
