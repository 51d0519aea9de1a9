#pragma once
// The exact tests of the common trigger shapes, on plain numbers: whether two shapes overlap or
// touch. Written once, for the trigger pass's records and for the Bullet shapes of the queries
// (BulletWorld::Touching turns those into these); every other pair of shapes goes through Bullet.
#include <cstdint>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsRecords.h"

namespace Platform::PhysicsDetail {

struct ShapeTests {
    // Squared distance from `p` to the segment a..b.
    static float SegmentDistance2(Vector3 p, Vector3 a, Vector3 b);
    // Squared distance between the segments p0..p1 and q0..q1.
    static float SegmentSegmentDistance2(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1);

    static bool SphereSphere(Vector3 a, float ra, Vector3 b, float rb) {
        const float reach = ra + rb;
        return (a - b).SqrMagnitude() <= reach * reach;
    }
    // A capsule is the segment a..b with a radius.
    static bool SphereCapsule(Vector3 centre, float radius, Vector3 a, Vector3 b, float capsuleRadius);
    static bool SphereBox(Vector3 centre, float radius, Vector3 boxCentre, Quaternion boxRotation,
                          Vector3 half);

    // Whether two boxes (centre, unit axes, half sizes) lie more than `gap` apart along one of the
    // fifteen axes that can part boxes: their faces' normals and the cross products of their
    // edges. It never says apart for boxes that are not: a cross product of edges that are not
    // square to each other is shorter than a unit, which asks for more than `gap`.
    static bool BoxesApart(Vector3 centreA, const Vector3 (&axesA)[3], Vector3 halfA, Vector3 centreB,
                           const Vector3 (&axesB)[3], Vector3 halfB, float gap);

    // Whether the records' shapes can be tested here (spheres, capsules, and a sphere with a box).
    static bool Handles(uint8_t kindA, uint8_t kindB) {
        const bool roundA = kindA == kShapeSphere || kindA == kShapeCapsule;
        const bool roundB = kindB == kShapeSphere || kindB == kShapeCapsule;
        return (roundA && roundB) || (kindA == kShapeSphere && kindB == kShapeBox) ||
               (kindA == kShapeBox && kindB == kShapeSphere);
    }
    // The records' shapes touch; only for kinds that Handles. Two spheres (most pairs) are tested
    // here, the rest in OtherShapesTouch.
    static bool RecordsTouch(const RecordTable& table, uint32_t a, uint32_t b) {
        if ((table.records[a].shape == kShapeSphere) & (table.records[b].shape == kShapeSphere)) {
            const TriggerShape& sa = table.shapes[a];
            const TriggerShape& sb = table.shapes[b];
            return SphereSphere(sa.a, sa.radius, sb.a, sb.radius);
        }
        return OtherShapesTouch(table, a, b);
    }
    static bool OtherShapesTouch(const RecordTable& table, uint32_t a, uint32_t b);
};

}  // namespace Platform::PhysicsDetail
