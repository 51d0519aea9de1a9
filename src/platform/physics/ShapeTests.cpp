/*
 * Decides whether spheres, capsules and boxes overlap or touch, and whether two boxes are
 * certainly apart. The round-shape tests find the nearest points and compare squared distance with
 * squared reach, which needs no square root and counts exact contact as touching. OtherShapesTouch
 * reads two records from the table and passes their shapes to the matching test, while BoxesApart
 * stands alone and projects both boxes onto candidate axes.
 */
#include "platform/physics/ShapeTests.h"

#include "platform/core/MathUtil.h"

namespace Platform::PhysicsDetail {

float ShapeTests::SegmentDistance2(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // A segment of zero length counts as the point `a`, which also avoids dividing by zero.
    // Clamping keeps the nearest point between the ends.
    float t = len2 > 0 ? MathUtil::Clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).SqrMagnitude();
}

float ShapeTests::SegmentSegmentDistance2(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1) {
    Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Vector3::Dot(d2, r);
    float s = 0, t = 0;
    // The limits apply to squared lengths, so a segment up to about 1e-6 long is treated as a
    // point and never divides.
    if (a <= 1e-12f && e <= 1e-12f) return r.SqrMagnitude();
    if (a <= 1e-12f) {
        t = MathUtil::Clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= 1e-12f) {
            s = MathUtil::Clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = Vector3::Dot(d1, d2), denom = a * e - b * b;
            // Parallel segments have a near-zero denominator and no single nearest pair, so s
            // stays 0 and t is found from p0.
            s = denom > 1e-12f ? MathUtil::Clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the point on q, so s must be solved again for that end. With p
            // (0,0,0)..(4,0,0) and q (1,1,0)..(2,2,0), t is -1, becomes 0, and s becomes 4/16 =
            // 0.25: squared distance 1.
            if (t < 0) {
                t = 0;
                s = MathUtil::Clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = MathUtil::Clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).SqrMagnitude();
}

bool ShapeTests::SphereCapsule(Vector3 centre, float radius, Vector3 a, Vector3 b, float capsuleRadius) {
    const float reach = radius + capsuleRadius;
    return SegmentDistance2(centre, a, b) <= reach * reach;
}

bool ShapeTests::SphereBox(Vector3 centre, float radius, Vector3 boxCentre, Quaternion boxRotation,
                           Vector3 half) {
    // In the box's own frame the nearest point is a clamp per axis. A centre inside the box is its
    // own nearest point, giving distance 0.
    const Vector3 local = boxRotation.Inverse() * (centre - boxCentre);
    const Vector3 nearest(MathUtil::Clamp(local.x, -half.x, half.x),
                          MathUtil::Clamp(local.y, -half.y, half.y),
                          MathUtil::Clamp(local.z, -half.z, half.z));
    return (local - nearest).SqrMagnitude() <= radius * radius;
}

bool ShapeTests::BoxesApart(Vector3 centreA, const Vector3 (&axesA)[3], Vector3 halfA, Vector3 centreB,
                            const Vector3 (&axesB)[3], Vector3 halfB, float gap) {
    const float ha[3] = {halfA.x, halfA.y, halfA.z}, hb[3] = {halfB.x, halfB.y, halfB.z};
    const Vector3 d = centreB - centreA;
    float r[3][3], abs[3][3], t[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vector3::Dot(axesA[i], axesB[j]);
            abs[i][j] = std::fabs(r[i][j]);
        }
        t[i] = Vector3::Dot(d, axesA[i]);
    }
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ha[i] + hb[0] * abs[i][0] + hb[1] * abs[i][1] + hb[2] * abs[i][2] + gap)
            return true;
    for (int j = 0; j < 3; ++j)
        if (std::fabs(Vector3::Dot(d, axesB[j])) >
            ha[0] * abs[0][j] + ha[1] * abs[1][j] + ha[2] * abs[2][j] + hb[j] + gap)
            return true;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float reach =
                ha[i1] * abs[i2][j] + ha[i2] * abs[i1][j] + hb[j1] * abs[i][j2] + hb[j2] * abs[i][j1];
            // The left side is the centre offset along axesA[i] x axesB[j], taken from the dot
            // products already held. Parallel edges make both sides about 0, so with a gap of 0 or
            // more they part nothing.
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > reach + gap) return true;
        }
    }
    return false;
}

bool ShapeTests::OtherShapesTouch(const RecordTable& table, uint32_t ia, uint32_t ib) {
    const uint8_t kindA = table.records[ia].shape, kindB = table.records[ib].shape;
    const TriggerShape& a = table.shapes[ia];
    const TriggerShape& b = table.shapes[ib];
    // The box branches read the other record as a sphere, ignoring its `b`, so Handles must have
    // ruled out capsule-box and box-box pairs. What passes every branch is two capsules.
    if (kindA == kShapeBox) return SphereBox(b.a, b.radius, a.a, table.boxes[ia].rot, table.boxes[ia].half);
    if (kindB == kShapeBox) return SphereBox(a.a, a.radius, b.a, table.boxes[ib].rot, table.boxes[ib].half);
    if (kindA == kShapeSphere && kindB == kShapeSphere) return SphereSphere(a.a, a.radius, b.a, b.radius);
    if (kindA == kShapeSphere) return SphereCapsule(a.a, a.radius, b.a, b.b, b.radius);
    if (kindB == kShapeSphere) return SphereCapsule(b.a, b.radius, a.a, a.b, a.radius);
    const float reach = a.radius + b.radius;
    return SegmentSegmentDistance2(a.a, a.b, b.a, b.b) <= reach * reach;
}

}  // namespace Platform::PhysicsDetail
