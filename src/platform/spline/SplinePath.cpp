#include "platform/spline/SplinePath.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace Platform {

namespace {
constexpr float kTiny = 1e-6f;
}

void SplinePath::Register(TypeRegistry& r) {
    r.AddComponent<SplinePath>("SplinePath")
        .Field("points", &SplinePath::points)
        .EnumField("space", &SplinePath::space, {{"Local", Space::Local}, {"World", Space::World}})
        .Field("closed", &SplinePath::closed)
        .EnumField("type", &SplinePath::type, {{"CatmullRom", Kind::CatmullRom}, {"Linear", Kind::Linear}});
}

void SplinePath::OnCreate() {
    if (points.size() < 2) Log::Warning("Spline path '" + Name() + "' has fewer than two points");
}

void SplinePath::SetPoints(std::vector<Vector3> p) {
    points = std::move(p);
    dirty_ = true;
}
void SplinePath::SetClosed(bool c) {
    closed = c;
    dirty_ = true;
}
void SplinePath::SetSpace(Space s) {
    space = s;
    dirty_ = true;
}
void SplinePath::SetKind(Kind k) {
    type = k;
    dirty_ = true;
}

Vector3 SplinePath::GetPoint(int index) const {
    assert(index >= 0 && index < PointCount() && "spline point index out of range");
    Vector3 p = points[static_cast<size_t>(std::clamp(index, 0, PointCount() - 1))];
    return space == Space::Local ? GetTransform()->TransformPoint(p) : p;
}

// ---------------------------------------------------------------- baking

void SplinePath::Refresh() const {
    if (space == Space::Local) {
        const Transform* t = GetTransform();
        // Comparing the pose costs a few loads; it keeps a moved path right without asking callers.
        if (!dirty_ && (t->Position() != bakedPosition_ || !(t->Rotation() == bakedRotation_) ||
                        t->LossyScale() != bakedScale_))
            dirty_ = true;
    }
    if (dirty_) Bake();
}

void SplinePath::Bake() const {
    const Transform* t = GetTransform();
    bakedPosition_ = t->Position();
    bakedRotation_ = t->Rotation();
    bakedScale_ = t->LossyScale();
    up_ = space == Space::Local ? t->Up() : Vector3::Up();
    dirty_ = false;

    const int n = PointCount();
    auto world = [&](int i) {
        Vector3 p = points[static_cast<size_t>(i)];
        return space == Space::Local ? t->TransformPoint(p) : p;
    };
    length_ = 0.0f;
    fallback_ = n > 0 ? world(0) : t->Position();
    segments_.clear();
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
        if (type == Kind::Linear) {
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

    const int total = segmentCount * kSamplesPerSegment;
    samples_.resize(static_cast<size_t>(total) + 1);
    sampleDistance_.resize(static_cast<size_t>(total) + 1);
    Vector3 derivative;
    for (int j = 0; j <= total; ++j) {
        Evaluate(static_cast<float>(j) / kSamplesPerSegment, samples_[static_cast<size_t>(j)], derivative);
        sampleDistance_[static_cast<size_t>(j)] =
            j == 0 ? 0.0f
                   : sampleDistance_[static_cast<size_t>(j) - 1] +
                         Vector3::Distance(samples_[static_cast<size_t>(j)], samples_[static_cast<size_t>(j) - 1]);
    }
    length_ = sampleDistance_.back();
    if (length_ <= kTiny) {
        length_ = 0.0f;
        return;
    }

    // Curve parameter at equal steps of distance, for O(1) lookups.
    parameterAt_.resize(static_cast<size_t>(total) + 1);
    size_t i = 0;
    for (int j = 0; j <= total; ++j) {
        float s = length_ * static_cast<float>(j) / static_cast<float>(total);
        while (i + 1 < static_cast<size_t>(total) && sampleDistance_[i + 1] < s) ++i;
        float span = sampleDistance_[i + 1] - sampleDistance_[i];
        float f = span > 0.0f ? std::clamp((s - sampleDistance_[i]) / span, 0.0f, 1.0f) : 0.0f;
        parameterAt_[static_cast<size_t>(j)] = (static_cast<float>(i) + f) / kSamplesPerSegment;
    }
    parameterAt_.back() = static_cast<float>(segmentCount);
}

// ---------------------------------------------------------------- evaluation

void SplinePath::Evaluate(float u, Vector3& position, Vector3& derivative) const {
    const int last = static_cast<int>(segments_.size()) - 1;
    int s = std::clamp(static_cast<int>(u), 0, last);
    float t = u - static_cast<float>(s);
    const Cubic& c = segments_[static_cast<size_t>(s)];
    position = ((c.a * t + c.b) * t + c.c) * t + c.d;
    derivative = (c.a * (3.0f * t) + c.b * 2.0f) * t + c.c;
}

float SplinePath::ParameterAt(float distance) const {
    const int total = static_cast<int>(parameterAt_.size()) - 1;
    float x = distance / length_ * static_cast<float>(total);
    int j = static_cast<int>(x);
    if (j >= total) return parameterAt_[static_cast<size_t>(total)];
    if (j < 0) return 0.0f;
    float f = x - static_cast<float>(j);
    float a = parameterAt_[static_cast<size_t>(j)];
    return a + (parameterAt_[static_cast<size_t>(j) + 1] - a) * f;
}

float SplinePath::DistanceAtParameter(float u) const {
    const int total = static_cast<int>(sampleDistance_.size()) - 1;
    float x = std::clamp(u * kSamplesPerSegment, 0.0f, static_cast<float>(total));
    int i = std::min(static_cast<int>(x), total - 1);
    float f = x - static_cast<float>(i);
    float a = sampleDistance_[static_cast<size_t>(i)];
    return a + (sampleDistance_[static_cast<size_t>(i) + 1] - a) * f;
}

SplineSample SplinePath::SampleAtParameter(float u, float distance) const {
    SplineSample out;
    Vector3 derivative;
    Evaluate(u, out.position, derivative);
    out.direction = derivative.Normalized();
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
    out.percent = std::clamp(distance / length_, 0.0f, 1.0f);
    return out;
}

float SplinePath::NormalizeDistance(float distance) const {
    if (!(distance == distance)) return 0.0f;  // NaN
    if (!closed || !std::isfinite(distance)) return std::clamp(distance, 0.0f, length_);
    float d = std::fmod(distance, length_);
    return d < 0.0f ? d + length_ : d;
}

float SplinePath::Length() const {
    Refresh();
    return length_;
}

SplineSample SplinePath::SampleAtDistance(float distance) const {
    Refresh();
    if (length_ <= 0.0f) return {fallback_, Vector3::Forward(), 0.0f, 0.0f};
    float d = NormalizeDistance(distance);
    return SampleAtParameter(ParameterAt(d), d);
}

Vector3 SplinePath::PositionAtDistance(float distance) const {
    Refresh();
    if (length_ <= 0.0f) return fallback_;
    Vector3 p, unused;
    Evaluate(ParameterAt(NormalizeDistance(distance)), p, unused);
    return p;
}

Vector3 SplinePath::DirectionAtDistance(float distance) const { return SampleAtDistance(distance).direction; }

Quaternion SplinePath::RotationAtDistance(float distance) const {
    Vector3 d = SampleAtDistance(distance).direction;
    return Quaternion::LookRotation(d, up_);
}

float SplinePath::PercentAtDistance(float distance) const {
    Refresh();
    if (length_ <= 0.0f || !(distance == distance)) return 0.0f;
    return std::clamp(distance / length_, 0.0f, 1.0f);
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

Vector3 SplinePath::PositionAtPercent(float percent) const { return SampleAtPercent(percent).position; }

Vector3 SplinePath::DirectionAtPercent(float percent) const { return SampleAtPercent(percent).direction; }

Quaternion SplinePath::RotationAtPercent(float percent) const {
    Vector3 d = SampleAtPercent(percent).direction;
    return Quaternion::LookRotation(d, up_);
}

SplineSample SplinePath::Nearest(Vector3 q) const {
    Refresh();
    if (length_ <= 0.0f) return {fallback_, Vector3::Forward(), 0.0f, 0.0f};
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
