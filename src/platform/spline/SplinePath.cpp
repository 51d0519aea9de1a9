#include "platform/spline/SplinePath.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {
constexpr float kTiny = 1e-6f;
uint64_t gLastBake = 0;  // bake ids are handed out in order, so no two bakes share one
}  // namespace

void SplinePath::Register(TypeRegistry& r) {
    r.AddComponent<SplinePath>("SplinePath")
        .Field("points", &SplinePath::points)
        .EnumField("space", &SplinePath::space, {{"Local", Space::Local}, {"World", Space::World}})
        .Field("closed", &SplinePath::closed)
        .EnumField("interpolation", &SplinePath::interpolation,
                   {{"CatmullRom", Kind::CatmullRom}, {"Linear", Kind::Linear}});
}

void SplinePath::OnCreate() {
    if (points.size() < 2) Log::Warning("Spline path '" + Name() + "' has fewer than two points");
}

void SplinePath::SetPoints(std::vector<Vector3> p) {
    points = std::move(p);
    dirty_ = true;
    CountEdit();
}
void SplinePath::SetClosed(bool c) {
    closed = c;
    dirty_ = true;
    CountEdit();
}
void SplinePath::SetSpace(Space s) {
    space = s;
    dirty_ = true;
    CountEdit();
}
void SplinePath::SetKind(Kind k) {
    interpolation = k;
    dirty_ = true;
    CountEdit();
}

Vector3 SplinePath::GetPoint(int index) const {
    assert(index >= 0 && index < PointCount() && "spline point index out of range");
    Vector3 p = points[static_cast<size_t>(std::clamp(index, 0, PointCount() - 1))];
    return space == Space::Local ? GetTransform()->TransformPoint(p) : p;
}

// ---------------------------------------------------------------- baking

void SplinePath::RefreshPose() const {
    if (space == Space::Local && !dirty_) {
        const Transform* t = GetTransform();
        // Comparing the pose keeps a moved path right without asking callers. While the transform's
        // world stamp is the one last compared, its pose is the same to the bit: no compare.
        const uint64_t stamp = t->WorldStamp();
        if (stamp != comparedStamp_) {
            if (t->Position() != bakedPosition_ || !(t->Rotation() == bakedRotation_) ||
                t->LossyScale() != bakedScale_)
                dirty_ = true;
            else
                comparedStamp_ = stamp;
        }
#ifndef NDEBUG
        auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        assert((dirty_ || (same(t->Position(), bakedPosition_) && same(t->Rotation(), bakedRotation_) &&
                           same(t->LossyScale(), bakedScale_))) &&
               "a kept stamp with another pose");
#endif
    }
    if (dirty_) Bake();
}

void SplinePath::Bake() const {
    const Transform* t = GetTransform();
    bakedPosition_ = t->Position();
    bakedRotation_ = t->Rotation();
    bakedScale_ = t->LossyScale();
    comparedStamp_ = t->WorldStamp();
    up_ = space == Space::Local ? t->Up() : Vector3::Up();
    dirty_ = false;
    bakeId_ = ++gLastBake;
    CountEdit();

    const int n = PointCount();
    auto world = [&](int i) {
        Vector3 p = points[static_cast<size_t>(i)];
        return space == Space::Local ? t->TransformPoint(p) : p;
    };
    length_ = 0.0f;
    fallback_ = n > 0 ? world(0) : t->Position();
    segments_.clear();
    nearestBaked_ = false;
    samples_.clear();
    sampleDistance_.clear();
    if (n < 2) return;

    // Neighbours beyond the ends of an open path are mirrored, so the curve leaves its end points
    // heading along the first and last segments.
    auto P = [&](int i) {
        if (closed) return world(((i % n) + n) % n);
        if (i < 0) return world(0) * 2.0f - world(1);
        if (i >= n) return world(n - 1) * 2.0f - world(n - 2);
        return world(i);
    };
    const int segmentCount = closed ? n : n - 1;
    segments_.resize(static_cast<size_t>(segmentCount));
    for (int s = 0; s < segmentCount; ++s) {
        Vector3 p0 = P(s - 1), p1 = P(s), p2 = P(s + 1), p3 = P(s + 2);
        Cubic& c = segments_[static_cast<size_t>(s)];
        if (interpolation == Kind::Linear) {
            c = {Vector3::Zero(), Vector3::Zero(), p2 - p1, p1};
            continue;
        }
        // Centripetal Catmull-Rom (knot spacing: square root of the chord) in Hermite form.
        float d12 = std::sqrt((p2 - p1).Magnitude());
        if (d12 < kTiny) {
            c = {Vector3::Zero(), Vector3::Zero(), Vector3::Zero(), p1};
            continue;
        }
        float d01 = std::sqrt((p1 - p0).Magnitude());
        float d23 = std::sqrt((p3 - p2).Magnitude());
        if (d01 < kTiny) d01 = d12;  // a repeated neighbour: fall back to even spacing
        if (d23 < kTiny) d23 = d12;
        Vector3 m1 = (p2 - p1) + ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12)) * d12;
        Vector3 m2 = (p2 - p1) + ((p3 - p2) / d23 - (p3 - p1) / (d12 + d23)) * d12;
        c.a = p1 * 2.0f - p2 * 2.0f + m1 + m2;
        c.b = p1 * -3.0f + p2 * 3.0f - m1 * 2.0f - m2;
        c.c = m1;
        c.d = p1;
    }

    // Arc length at every sample, exact (by quadrature) rather than summed chords. Only the
    // inverse table below is kept; Nearest measures again if it is ever asked.
    const int total = segmentCount * kSamplesPerSegment;
    const float step = 1.0f / kSamplesPerSegment;
    thread_local std::vector<float> sampleDistance;  // scratch, reused by every bake on the thread
    MeasureSamples(sampleDistance);
    length_ = sampleDistance.back();
    if (length_ <= kTiny) {
        length_ = 0.0f;
        return;
    }

    // The curve parameter, and its rate of change, at equal steps of distance: the inverse of the
    // table above, each entry found by Newton's method on the exact arc length.
    inverse_.resize(static_cast<size_t>(total) + 1);
    const float spacing = length_ / static_cast<float>(total);
    spacing_ = spacing;
    inverseSpacing_ = static_cast<float>(total) / length_;
    inverseLength_ = 1.0f / length_;
    // Each entry's solve is a chain of dependent steps; they are taken a step for every entry at
    // a time, so that the processor overlaps the chains of neighbouring entries. Each entry still
    // goes through the same steps as on its own.
    struct Solve {
        float target, lo, hi, u;
        int sample;
        bool done;
        bool derivativeAtU;  // `derivative` was evaluated at the final u
        Vector3 derivative;
    };
    thread_local std::vector<Solve> solves;  // scratch, reused by every bake on the thread
    solves.resize(static_cast<size_t>(total) + 1);
    size_t i = 0;
    for (int j = 0; j <= total; ++j) {
        const float s = spacing * static_cast<float>(j);
        while (i + 1 < static_cast<size_t>(total) && sampleDistance[i + 1] < s) ++i;
        const float lo = static_cast<float>(i) * step, hi = lo + step;
        const float span = sampleDistance[i + 1] - sampleDistance[i];
        const float u = span > 0.0f ? lo + step * std::clamp((s - sampleDistance[i]) / span, 0.0f, 1.0f) : lo;
        solves[static_cast<size_t>(j)] = {s, lo, hi, u, static_cast<int>(i), false, false, Vector3::Zero()};
    }
    for (int iteration = 0; iteration < 4; ++iteration) {
        for (Solve& e : solves) {
            if (e.done) continue;
            Vector3 unused;
            Evaluate(e.u, unused, e.derivative);
            const float speed = e.derivative.Magnitude();
            e.derivativeAtU = e.done = true;
            if (speed <= kTiny) continue;
            const float error =
                sampleDistance[static_cast<size_t>(e.sample)] + ArcLength(e.sample, e.u) - e.target;
            const float next = std::clamp(e.u - error / speed, e.lo, e.hi);
            // A step that leaves u unchanged would be repeated exactly by every later one; one of
            // a few units in the last place is the last that changes anything (Newton's steps
            // shrink quadratically), and the rate is then taken at the new u below.
            const bool settled = std::fabs(next - e.u) <= 4e-7f * std::max(e.u, 1.0f);
            e.derivativeAtU = next == e.u;
            e.done = e.derivativeAtU || settled;
            e.u = next;
        }
    }
    for (int j = 0; j <= total; ++j) {
        Solve& e = solves[static_cast<size_t>(j)];
        inverse_[static_cast<size_t>(j)].u = e.u;
        Vector3 unused;
        if (!e.derivativeAtU) Evaluate(e.u, unused, e.derivative);
        const float speed = e.derivative.Magnitude();
        inverse_[static_cast<size_t>(j)].slope = speed > kTiny ? 1.0f / speed : -1.0f;
    }
    inverse_.front().u = 0.0f;
    inverse_.back().u = static_cast<float>(segmentCount);
    // Where the curve stands still (repeated points) the rate is unbounded: use the secant there.
    for (int j = 0; j <= total; ++j) {
        float& slope = inverse_[static_cast<size_t>(j)].slope;
        if (slope >= 0.0f) continue;
        int a = std::max(j - 1, 0), b = std::min(j + 1, total);
        slope = (inverse_[static_cast<size_t>(b)].u - inverse_[static_cast<size_t>(a)].u) /
                (spacing * static_cast<float>(b - a));
    }
}

void SplinePath::MeasureSamples(std::vector<float>& out) const {
    const int total = static_cast<int>(segments_.size()) * kSamplesPerSegment;
    const float step = 1.0f / kSamplesPerSegment;
    out.resize(static_cast<size_t>(total) + 1);
    out[0] = 0.0f;
    for (int j = 1; j <= total; ++j)
        out[static_cast<size_t>(j)] =
            out[static_cast<size_t>(j) - 1] + ArcLength(j - 1, static_cast<float>(j) * step);
}

void SplinePath::BakeNearestTables() const {
    if (nearestBaked_) return;
    nearestBaked_ = true;
    MeasureSamples(sampleDistance_);
    const float step = 1.0f / kSamplesPerSegment;
    samples_.resize(sampleDistance_.size());
    Vector3 unused;
    for (size_t j = 0; j < samples_.size(); ++j) Evaluate(static_cast<float>(j) * step, samples_[j], unused);
}

float SplinePath::ArcLength(int sample, float u) const {
    // Five-point Gauss-Legendre quadrature of the speed from the sample's parameter to u; the speed
    // of a cubic is smooth within a sample, so this is exact to float precision.
    static constexpr float nodes[5] = {0.0f, -0.5384693101f, 0.5384693101f, -0.9061798459f, 0.9061798459f};
    static constexpr float weights[5] = {0.5688888889f, 0.4786286705f, 0.4786286705f, 0.2369268851f,
                                         0.2369268851f};
    const int segment = sample / kSamplesPerSegment;
    const Cubic& c = segments_[static_cast<size_t>(segment)];
    float t0 = static_cast<float>(sample % kSamplesPerSegment) / kSamplesPerSegment;
    float t1 = u - static_cast<float>(segment);
    float half = 0.5f * (t1 - t0), mid = 0.5f * (t1 + t0);
    float sum = 0.0f;
    for (int k = 0; k < 5; ++k) {
        float t = mid + half * nodes[k];
        sum += weights[k] * ((c.a * (3.0f * t) + c.b * 2.0f) * t + c.c).Magnitude();
    }
    return sum * half;
}

// ---------------------------------------------------------------- evaluation

void SplinePath::Evaluate(float u, Vector3& position, Vector3& derivative) const {
    const int last = static_cast<int>(segments_.size()) - 1;
    int s = std::clamp(static_cast<int>(u), 0, last);
    EvaluateCubic(segments_[static_cast<size_t>(s)], u - static_cast<float>(s), position, derivative);
}

float SplinePath::ParameterAt(float distance) const {
    const int total = static_cast<int>(inverse_.size()) - 1;
    float x = distance * inverseSpacing_;
    int j = std::clamp(static_cast<int>(x), 0, total - 1);
    float f = std::clamp(x - static_cast<float>(j), 0.0f, 1.0f);
    return Interpolate(inverse_[static_cast<size_t>(j)], inverse_[static_cast<size_t>(j) + 1], f, spacing_);
}

float SplinePath::DistanceAtParameter(float u) const {
    BakeNearestTables();
    const int total = static_cast<int>(sampleDistance_.size()) - 1;
    u = std::clamp(u, 0.0f, static_cast<float>(segments_.size()));
    int i = std::clamp(static_cast<int>(u * kSamplesPerSegment), 0, total - 1);
    return sampleDistance_[static_cast<size_t>(i)] + ArcLength(i, u);
}

SplineSample SplinePath::SampleAtParameter(float u, float distance) const {
    Vector3 position, derivative;
    Evaluate(u, position, derivative);
    return SampleFrom(u, distance, position, derivative);
}

SplineSample SplinePath::SampleFrom(float u, float distance, Vector3 position, Vector3 derivative) const {
    SplineSample out;
    out.position = position;
    float speedSq = derivative.SqrMagnitude();
    // One reciprocal instead of three divisions: this runs for every fish on every physics step.
    out.direction = speedSq > 1e-10f ? derivative * (1.0f / std::sqrt(speedSq)) : Vector3::Zero();
    if (out.direction == Vector3::Zero()) {
        // A stationary point (repeated control points): the chord around it gives the heading.
        const float end = static_cast<float>(segments_.size());
        Vector3 a, b, unused;
        Evaluate(std::max(u - 1e-3f, 0.0f), a, unused);
        Evaluate(std::min(u + 1e-3f, end), b, unused);
        out.direction = (b - a).Normalized();
        if (out.direction == Vector3::Zero()) out.direction = Vector3::Forward();
    }
    out.distance = distance;
    out.percent = std::clamp(distance * inverseLength_, 0.0f, 1.0f);
    return out;
}

float SplinePath::NormalizeOutside(float distance, float length, bool closed) {
    if (!(distance == distance)) return 0.0f;  // NaN
    if (!closed || !std::isfinite(distance)) return std::clamp(distance, 0.0f, length);
    float d = std::fmod(distance, length);
    return d < 0.0f ? d + length : d;
}

SplineSample SplinePath::SampleAtDistance(float distance) const {
    Refresh();
    if (length_ <= 0.0f) return {fallback_, Vector3::Forward(), 0.0f, 0.0f};
    float d = NormalizeDistance(distance);
    return SampleAtParameter(ParameterAt(d), d);
}

void SplinePath::CheckCopies(const Cursor& cursor) const {
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    assert(cursor.path == this && !dirty_ && cursor.bake == bakeId_ && cursor.length == length_ &&
           cursor.inverseLength == inverseLength_ && cursor.spacing == spacing_ &&
           cursor.inverseSpacing == inverseSpacing_ &&
           cursor.total == static_cast<int>(inverse_.size()) - 1 &&
           cursor.segments == static_cast<int>(segments_.size()) && cursor.closed == closed &&
           cursor.worldUp == (up_ == Vector3::Up()) && length_ > 0.0f &&
           "a path changed without counting an edit");
    if (cursor.edits == edits_) {
        assert(space == Space::World && "a World path's copies taken from a Local path");
        return;
    }
    // A Local path whose transform kept its stamp: the pose RefreshPose would compare is the baked
    // one to the bit, so it would bake nothing.
    const Transform* t = GetTransform();
    assert(space == Space::Local && cursor.transform == t && comparedStamp_ == cursor.stamp &&
           same(t->Position(), bakedPosition_) && same(t->Rotation(), bakedRotation_) &&
           same(t->LossyScale(), bakedScale_) && "a kept stamp with another pose");
    (void)t;
    (void)same;
}

bool SplinePath::PrepareAgain(Cursor& cursor) const {
    Refresh();
    // A Local path's pose is checked above on every query; when that baked nothing and nothing
    // anywhere was edited since the copies were taken, they are still this path's.
    if (cursor.path == this && cursor.copied == edits_) {
        assert(!dirty_ && space == Space::Local && cursor.bake == bakeId_ && cursor.length == length_ &&
               cursor.spacing == spacing_ && cursor.closed == closed && length_ > 0.0f &&
               "a path changed without counting an edit");
        cursor.stamp = comparedStamp_;  // the transform's stamp now, its pose the baked one
        return true;
    }
    cursor.path = this;
    cursor.edits = 0;
    cursor.copied = 0;
    if (length_ <= 0.0f) return false;
    if (cursor.bake != bakeId_) {
        cursor.bake = bakeId_;
        cursor.first = cursor.last = cursor.segment = -1;
    }
    cursor.length = length_;
    cursor.inverseLength = inverseLength_;
    cursor.spacing = spacing_;
    cursor.inverseSpacing = inverseSpacing_;
    cursor.total = static_cast<int>(inverse_.size()) - 1;
    cursor.segments = static_cast<int>(segments_.size());
    cursor.closed = closed;
    cursor.worldUp = up_ == Vector3::Up();
    // A World path's copies stand without asking it again; a Local path's only while its
    // transform keeps the stamp its pose was last found the baked one at (by Refresh, above).
    if (space == Space::World) {
        cursor.edits = edits_;
    } else {
        cursor.copied = edits_;
        cursor.transform = GetTransform();
        cursor.stamp = comparedStamp_;
    }
    return true;
}

void SplinePath::MoveWindow(Cursor& cursor, int j) const {
    // The window starts at the follower's interval (it swims forward) and stops at the end.
    cursor.first = j;
    cursor.last = std::min(j + Cursor::kEntries - 1, cursor.total);
    std::copy(inverse_.begin() + j, inverse_.begin() + cursor.last + 1, cursor.entries);
}

void SplinePath::MoveSegment(Cursor& cursor, int s) const {
    cursor.segment = s;
    cursor.cubic = segments_[static_cast<size_t>(s)];
}

// Inline into both users: a follower asks on every physics step, and the rare refills of the
// cursor are calls of their own.
[[gnu::always_inline]] inline bool SplinePath::LookUp(float distance, Cursor& cursor, float& d, float& u,
                                                      Vector3& position, Vector3& derivative) const {
    if (!Prepare(cursor)) return false;
    // The steps of ParameterAt and Evaluate, on the cursor's copies of the path's numbers and
    // table entries; the tables are read only when the follower leaves the window or the segment.
    d = NormalizeDistance(distance, cursor.length, cursor.closed);
    const int total = cursor.total;
    const float x = d * cursor.inverseSpacing;
    const int j = std::clamp(static_cast<int>(x), 0, total - 1);
    const float f = std::clamp(x - static_cast<float>(j), 0.0f, 1.0f);
    if (j < cursor.first || j >= cursor.last) MoveWindow(cursor, j);
    const int k = j - cursor.first;
    u = Interpolate(cursor.entries[k], cursor.entries[k + 1], f, cursor.spacing);
    const int s = std::clamp(static_cast<int>(u), 0, cursor.segments - 1);
    if (cursor.segment != s) MoveSegment(cursor, s);
    EvaluateCubic(cursor.cubic, u - static_cast<float>(s), position, derivative);
    return true;
}

SplineSample SplinePath::SampleAtDistance(float distance, Cursor& cursor) const {
    float d, u;
    Vector3 position, derivative;
    if (!LookUp(distance, cursor, d, u, position, derivative))
        return {fallback_, Vector3::Forward(), 0.0f, 0.0f};
    return SampleFrom(u, d, position, derivative);
}

SplinePath::Pose SplinePath::PoseAtDistance(float distance, Cursor& cursor) const {
    float d, u;
    Vector3 position, derivative;
    if (!LookUp(distance, cursor, d, u, position, derivative))
        return {fallback_, Orientation({fallback_, Vector3::Forward()})};
    // OrientationUnderWorldUp on the derivative D itself, not on D over its length L: the
    // half-angle vectors scale with L, so L and the horizontal length h are taken side by side
    // and the result, of length between 2hL and 4hL, is scaled by 1 / hL instead of being
    // normalised. Anything else (a stationary point, straight up or down, another up) goes the
    // way of SampleAtDistance and Orientation.
    const Vector3 v = derivative;
    const float speedSq = v.SqrMagnitude();
    if (cursor.worldUp && speedSq > 1e-10f) {
        const float length = std::sqrt(speedSq);
        const float h = std::sqrt(v.x * v.x + v.z * v.z);
        if (h > MathUtil::Epsilon * length) {
            const float p = h + std::fabs(v.z);
            const float ahead = std::copysign(0.5f, v.z) + 0.5f, behind = 1.0f - ahead;
            const float a = ahead * v.x + behind * p;
            const float b = ahead * p + behind * v.x;
            const float c = length + h;
            const float scale = 1.0f / (h * length);
            return {position, {-b * v.y * scale, a * c * scale, a * v.y * scale, b * c * scale}};
        }
    }
    return {position, Orientation(SampleFrom(u, d, position, derivative))};
}

Vector3 SplinePath::PositionAtDistance(float distance) const {
    Refresh();
    if (length_ <= 0.0f) return fallback_;
    Vector3 p, unused;
    Evaluate(ParameterAt(NormalizeDistance(distance)), p, unused);
    return p;
}

Vector3 SplinePath::DirectionAtDistance(float distance) const {
    return SampleAtDistance(distance).direction;
}

Quaternion SplinePath::Orientation(const SplineSample& sample) const {
    // LookRotation's steps, shortened for a follower that asks on every physics step: the
    // direction of a sample is a unit vector already, so it is not normalised again; the result is
    // not normalised either (it is unit to rounding, and a transform normalises what it is given);
    // divisions are one reciprocal and products; and the choice among the four ways of reading the
    // rotation matrix selects operands instead of jumping, because for thousands of fish on their
    // loops that choice is a coin toss for the branch predictor.
    const Vector3 f = sample.direction;
    if (f == Vector3::Zero()) return Quaternion::Identity();
    if (up_ == Vector3::Up()) return OrientationUnderWorldUp(f);
    const Vector3 side = Vector3::Cross(up_, f);
    const float sideLength = side.Magnitude();
    if (sideLength <= MathUtil::Epsilon) return Quaternion::LookRotation(f, up_);  // up along forward
    const Vector3 r = side * (1.0f / sideLength);
    const Vector3 u = Vector3::Cross(f, r);
    // The matrix with columns r, u, f.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    // The case: a positive trace, else m00, m11 or m22 the largest of the diagonal. Bitwise, not
    // logical, operators, and the case's terms picked by weights of 1 and 0 (a sum of one term and
    // zeros is that term exactly): no jumps, and no table in memory to read back.
    const bool c0 = trace > 0.0f;
    const bool c1 = !c0 & (m00 > m11) & (m00 > m22);
    const bool c2 = !c0 & !c1 & (m11 > m22);
    const float w0 = c0, w1 = c1, w2 = c2, w3 = 1.0f - w0 - w1 - w2;
    const float s = std::sqrt(w0 * (trace + 1.0f) + w1 * (1.0f + m00 - m11 - m22) +
                              w2 * (1.0f + m11 - m00 - m22) + w3 * (1.0f + m22 - m00 - m11)) *
                    2.0f;
    const float inverse = 1.0f / s, quarter = 0.25f * s;
    const float a = m21 - m12, b = m02 - m20, c = m10 - m01, d = m01 + m10, e = m02 + m20, g = m12 + m21;
    return {w1 * quarter + (w0 * a + w2 * d + w3 * e) * inverse,
            w2 * quarter + (w0 * b + w1 * d + w3 * g) * inverse,
            w3 * quarter + (w0 * c + w1 * e + w2 * g) * inverse,
            w0 * quarter + (w1 * a + w2 * b + w3 * c) * inverse};
}

Quaternion SplinePath::OrientationUnderWorldUp(Vector3 f) const {
    // With world up the rotation is a heading about y after a pitch about x, and each of the two
    // is its half-angle vector scaled: one square root and one division for both, where reading
    // the rotation matrix takes two of each. h is the cosine of the pitch (the length of the
    // side vector there, so the same test for straight up or down).
    const float h = std::sqrt(f.x * f.x + f.z * f.z);
    if (h <= MathUtil::Epsilon) return Quaternion::LookRotation(f, up_);
    // The sine and cosine of half the heading lie along (f.x, h + f.z); heading toward -z that
    // vanishes, and (h - f.z, f.x), the same rotation with the opposite sign, is used instead.
    // Either way one of the pair is h + |f.z|, and the pair is picked by weights of 1 and 0, not
    // by a jump: for fish on their loops the side is a coin toss for the branch predictor.
    const float p = h + std::fabs(f.z);
    const float ahead = std::copysign(0.5f, f.z) + 0.5f, behind = 1.0f - ahead;  // 1 and 0, or 0 and 1
    const float a = ahead * f.x + behind * p;
    const float b = ahead * p + behind * f.x;
    // The sine and cosine of half the pitch lie along (-f.y, 1 + h).
    const float c = 1.0f + h;
    const float scale = 1.0f / std::sqrt((f.x * f.x + p * p) * (f.y * f.y + c * c));
    return {-b * f.y * scale, a * c * scale, a * f.y * scale, b * c * scale};
}

Quaternion SplinePath::RotationAtDistance(float distance) const {
    Vector3 d = SampleAtDistance(distance).direction;
    return Quaternion::LookRotation(d, up_);
}

float SplinePath::DistanceAtPercent(float percent) const {
    Refresh();
    if (!(percent == percent)) return 0.0f;
    return std::clamp(percent, 0.0f, 1.0f) * length_;
}

SplineSample SplinePath::SampleAtPercent(float percent) const {
    Refresh();
    if (length_ <= 0.0f) return {fallback_, Vector3::Forward(), 0.0f, 0.0f};
    // Not through SampleAtDistance: on a closed path a percent of 1 is the end, not a wrap to 0.
    float d = DistanceAtPercent(percent);
    return SampleAtParameter(ParameterAt(d), d);
}

Vector3 SplinePath::PositionAtPercent(float percent) const {
    return SampleAtPercent(percent).position;
}

Vector3 SplinePath::DirectionAtPercent(float percent) const {
    return SampleAtPercent(percent).direction;
}

Quaternion SplinePath::RotationAtPercent(float percent) const {
    Vector3 d = SampleAtPercent(percent).direction;
    return Quaternion::LookRotation(d, up_);
}

SplineSample SplinePath::Nearest(Vector3 q) const {
    Refresh();
    if (length_ <= 0.0f) return {fallback_, Vector3::Forward(), 0.0f, 0.0f};
    BakeNearestTables();
    // The nearest chord of the baked polyline, then a few Newton steps on the curve itself.
    size_t best = 0;
    float bestF = 0.0f, bestSq = INFINITY;
    for (size_t j = 0; j + 1 < samples_.size(); ++j) {
        Vector3 a = samples_[j], ab = samples_[j + 1] - a;
        float len2 = ab.SqrMagnitude();
        float f = len2 > 0.0f ? std::clamp(Vector3::Dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float sq = (a + ab * f - q).SqrMagnitude();
        if (sq < bestSq) {
            bestSq = sq;
            best = j;
            bestF = f;
        }
    }
    const float step = 1.0f / kSamplesPerSegment;
    const float end = static_cast<float>(segments_.size());
    float u = (static_cast<float>(best) + bestF) * step;
    float lo = std::max(0.0f, u - 2.0f * step), hi = std::min(end, u + 2.0f * step);
    Vector3 p, d1;
    Evaluate(u, p, d1);
    for (int iteration = 0; iteration < 4; ++iteration) {
        int s = std::clamp(static_cast<int>(u), 0, static_cast<int>(segments_.size()) - 1);
        float t = u - static_cast<float>(s);
        const Cubic& c = segments_[static_cast<size_t>(s)];
        Vector3 d2 = c.a * (6.0f * t) + c.b * 2.0f;
        float g = Vector3::Dot(p - q, d1);
        float h = Vector3::Dot(d1, d1) + Vector3::Dot(p - q, d2);
        if (h <= kTiny) break;
        float next = std::clamp(u - g / h, lo, hi);
        Vector3 np, nd;
        Evaluate(next, np, nd);
        if ((np - q).SqrMagnitude() >= (p - q).SqrMagnitude()) break;
        u = next;
        p = np;
        d1 = nd;
    }
    return SampleAtParameter(u, DistanceAtParameter(u));
}

}  // namespace Platform
