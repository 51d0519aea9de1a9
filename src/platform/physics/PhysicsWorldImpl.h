#pragma once
// The physics world's state and the parts it is made of; internal to platform/physics. Where each
// concept lives:
//   PhysicsRecords.h     the trigger records: every collider's box and shape in world space
//   PairSearch           records -> candidate pairs, kept in a pair cache from step to step
//   ShapeTests           the exact tests of spheres, capsules and boxes
//   TriggerDelivery      touching pairs -> enter / stay / exit, with the listener cache
//   BulletWorld          Bullet's objects, cut down, and the conversions to and from its types
//   PhysicsEntries.h     the entries kept per collider, body and joint
//   PhysicsBuilding.cpp  homes, shapes, bodies and joints made from the components' fields
//   BodySync.cpp         scene -> Bullet and back each step; records and fat boxes written
//   Riders.cpp           trigger volumes placed from their body's pose
//   SyncLanes.h          the sync's pose comparisons and sphere records in lanes
//   PhysicsQueries.cpp   rays, overlaps, sweeps and character moves
//   PhysicsWorld.cpp     registration, the step, the trigger pass: the coordinator
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/core/TransformWatcher.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PairSearch.h"
#include "platform/physics/PhysicsEntries.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SyncLanes.h"
#include "platform/physics/TriggerDelivery.h"

namespace Platform {

struct PhysicsWorld::Impl final : TransformWatcher {
    using PhysObject = PhysicsDetail::PhysObject;
    using ColliderEntry = PhysicsDetail::ColliderEntry;
    using BodyEntry = PhysicsDetail::BodyEntry;
    using JointEntry = PhysicsDetail::JointEntry;
    using Placement = PhysicsDetail::Placement;

    explicit Impl(Engine& e);

    Engine& engine;
    PhysicsDetail::BulletWorld bullet;
    Vector3 gravity{0, -9.81f, 0};
    uint32_t ignoreLayers[32] = {};

    std::vector<std::unique_ptr<ColliderEntry>> colliders;  // by index; slots are reused
    std::vector<uint32_t> freeSlots;
    std::vector<std::unique_ptr<BodyEntry>> bodies;  // in the order they joined
    std::vector<std::unique_ptr<JointEntry>> joints;
    std::vector<PhysObject*> dirty;
    // Built colliders standing alone, triggers and others apart: the step's passes over them skip
    // the thousands of body parts and, before the step, the triggers.
    std::vector<ColliderEntry*> ownTriggers, ownSolids;
    std::vector<BodyEntry*> deferredBodies;  // SyncBodiesFromScene's bodies rebuilt before their move
    bool jointsDirty = false;
    int liveColliders = 0;
    int nextBodySerial = 1;
    int triggerObjects = 0;  // own homes that are trigger volumes
    uint64_t layerEditsSeen = 0;

    PhysicsDetail::RecordTable records;
    PhysicsDetail::PairSearch pairSearch;
    PhysicsDetail::TriggerDelivery delivery;

    // ---- Bullet's side of an entry
    static PhysObject* HomeOf(const btCollisionObject* co) {
        return static_cast<PhysObject*>(co->getUserPointer());
    }
    static PhysObject* HomeOf(const btBroadphaseProxy* p) {
        return HomeOf(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    static void BringBulletUpToDate(BodyEntry* b);
    static void BringBulletUpToDate(const btBroadphaseProxy* p) {
        if (PhysObject* o = HomeOf(p)) BringBulletUpToDate(o->body);
    }
    // Where a body is: kinematic bodies keep it themselves, Bullet moves dynamic ones.
    static btTransform BodyPose(const BodyEntry* b) {
        return b->obj.dynamic ? b->rb->getWorldTransform() : b->Pose();
    }
    // Frozen axes of a body as Bullet factors (1 free, 0 frozen).
    static void Factors(RigidBodyConstraints c, btVector3& linear, btVector3& angular);
    bool LayersIgnore(const SceneObject* a, const SceneObject* b) const;
    static bool GateContactPair(void* self, btBroadphasePair& pair);

    // ---- building (PhysicsBuilding.cpp)
    void BuildShape(ColliderEntry* e, Vector3 scale, bool forDynamic);
    BodyEntry* RegisteredBodyOn(const SceneObject* o) const;
    BodyEntry* FindAttachedBody(const Collider* c) const;
    bool ShouldBePart(const Collider* c) const;
    void MarkDirty(PhysObject* o);
    void Unmark(PhysObject* o);
    void ListOwn(ColliderEntry* e);
    void UnlistOwn(ColliderEntry* e);
    void RemoveFromWorld(PhysObject* o);
    void Detach(ColliderEntry* e);
    void Attach(ColliderEntry* e);
    void Rehome(ColliderEntry* e);
    void RefreshAttachments(SceneObject* o, const BodyEntry* leaving);
    void Rebuild(PhysObject* o);
    void RebuildOwn(ColliderEntry* e);
    void RebuildBody(BodyEntry* b);
    void RemoveConstraint(JointEntry* j);
    void RebuildJoints();
    void Flush();

    // ---- records, poses and the step's syncing (BodySync.cpp)
    static btTransform OwnShapePose(const ColliderEntry* e);
    btTransform ShapeTransform(const ColliderEntry* e) const;
    void PlaceOwn(ColliderEntry* e, Vector3 pos, Quaternion rot, bool refresh);
    void UpdateRecord(ColliderEntry* e);
    void UpdateRecordPose(ColliderEntry* e, const btTransform& t);
    void WriteSphere(const Placement& p, Vector3 centre) { WriteSphereAt(p.index, p.radius, centre); }
    void WriteSphereAt(uint32_t index, float radius, Vector3 centre) {
        PhysicsDetail::WriteSphereRecord(records, index, radius, PoseLanes::Load(centre));
    }
    void WriteRecordPose(const Placement& p, const btTransform& t);
    // The records of a body's parts (from the body's pose) and of its riders (from its transform's).
    void PlaceColliders(const BodyEntry* b, bool parts, bool riders) {
        if (parts && b->partPlacements != 0) PlacePartRecords(b);
        if (riders && b->placements.size() != b->partPlacements) PlaceRiderRecords(b);
    }
    void PlacePartRecords(const BodyEntry* b);
    void PlaceRiderRecords(const BodyEntry* b);
    void PlaceBodyBox(BodyEntry* b);
    void SyncOwnColliders(bool triggersToo);
    void SyncOwnList(std::vector<ColliderEntry*>& list);
    void SyncBodiesFromScene(float dt);
    void PrepareMove(BodyEntry* b, float dt);  // BodySync.cpp's own
    void PrepareDynamicMove(BodyEntry* b, float dt);
    static Vector3 KinematicTurn(const BodyEntry* b, float dt);
    void SyncBodiesToScene();
    void BreakJoints();

    // ---- riders (Riders.cpp)
    BodyEntry* RideFor(const ColliderEntry* e) const;  // inline below: asked of every own trigger each step
    static Placement PlacementFor(const ColliderEntry* e);
    void Ride(ColliderEntry* e, BodyEntry* b);
    const Placement& RiderPlacement(const ColliderEntry* e) const;
    // Inline below: the body's pass places a rider or two per fish each step.
    static void RiderPose(const BodyEntry* b, const Placement& p, Vector3& pos, Quaternion& rot);
    static void RiderShape(const BodyEntry* b, const Placement& p, Vector3& centre, Quaternion& rot);
    void StopRiding(ColliderEntry* e);
    bool OthersRideWith(const Transform* t, const ColliderEntry* except) const;
    void Dismount(ColliderEntry* e);
    void DismountAll(BodyEntry* b);
    void LocalValuesChanged(Transform& t) override;
    void PlaceParts(BodyEntry* b);

    // ---- the trigger pass (PhysicsWorld.cpp)
    void RefreshLayers();
    bool Touching(const ColliderEntry* a, const ColliderEntry* b);
    void FindTouchingPairs();
    void TriggerPass();

    // ---- queries (PhysicsQueries.cpp)
    struct SweepHit {
        bool hit = false;
        float fraction = 1;
        Vector3 normal;
    };
    enum class Pass { Up, Side, Down };
    static Collider* PartHit(const PhysObject* o, int child);
    SweepHit Sweep(const ColliderEntry* e, Vector3 from, Vector3 to) const;
    void Slide(const ColliderEntry* e, Vector3& pos, Vector3 motion, float skin, float cosSlope, Pass pass,
               int& flags) const;
};

// ---- the small helpers that the step's passes call per collider, inline

// Whether a trigger volume that stands alone, just placed at its transform's pose, may ride on
// the body it belongs to.
inline PhysicsWorld::Impl::BodyEntry* PhysicsWorld::Impl::RideFor(const ColliderEntry* e) const {
    if (!e->poseOnly || e->homeDirty || e->upright || !e->own->attached) return nullptr;
    auto* b = const_cast<BodyEntry*>(e->own->attached);
    if (!b->obj.inWorld || b->obj.dirty) return nullptr;
    const Transform* t = e->transform;
    return t == b->transform || t->Parent() == b->transform ? b : nullptr;
}

// The pose of a rider's transform, computed as the transform computes its world values, from
// the body's.
inline void PhysicsWorld::Impl::RiderPose(const BodyEntry* b, const Placement& p, Vector3& pos,
                                          Quaternion& rot) {
    if (!p.onChild) {
        pos = b->syncedPos;
        rot = b->syncedRot;
        return;
    }
    pos = b->syncedPos + b->syncedRot * Vector3::Scale(b->syncedScale, p.localPos);
    rot = b->syncedRot * p.localRot;
}

// Where a rider's shape is: its centre, from its transform's pose (the same as OwnShapePose; a
// shape without a centre offset is at the pose itself), and its rotation.
inline void PhysicsWorld::Impl::RiderShape(const BodyEntry* b, const Placement& p, Vector3& centre,
                                           Quaternion& rot) {
    RiderPose(b, p, centre, rot);
    if (!(p.center == Vector3::Zero())) centre = centre + rot * p.center;
}

}  // namespace Platform
