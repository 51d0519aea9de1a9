// Each step, scene -> Bullet before the simulation and Bullet -> scene after it, for colliders
// standing alone and for bodies; and where the trigger records and the kinematic bodies' fat boxes
// are written from the poses.
//
// The sync passes wait mostly on memory (entries, transforms and their parents are scattered over
// the heap): each asks for what it will read a few items ahead, entries first, then the transforms
// they point to, then those transforms' parents.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"

namespace Platform {

using namespace PhysicsDetail;

namespace {

// Vector3::Min and Max without the library calls of fmin and fmax, for boxes written every step
// (the same for finite values; the trigger pass takes boxes with a NaN as far off).
Vector3 Lo(Vector3 a, Vector3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
Vector3 Hi(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

}  // namespace

// Bullet's copy of a kinematic body's pose and velocities, as the body has them now.
void PhysicsWorld::Impl::BringBulletUpToDate(BodyEntry* b) {
    if (!b || !b->bulletBehind) return;
    b->bulletBehind = false;
    const btTransform pose = b->Pose();
    b->rb->setWorldTransform(pose);
    b->rb->setInterpolationWorldTransform(pose);
    b->rb->setLinearVelocity(Bt(b->linear));
    b->rb->setAngularVelocity(Bt(b->angular));
}

// ---------------------------------------------------------------- poses and records

// The world transform of the shape of a collider standing alone, from its transform's pose.
btTransform PhysicsWorld::Impl::OwnShapePose(const ColliderEntry* e) {
    return e->upright ? Pose(e->pos + e->centerScaled, Quaternion::Identity())
                      : Pose(e->pos + e->rot * e->centerScaled, e->rot);
}

// World transform of a collider's shape.
btTransform PhysicsWorld::Impl::ShapeTransform(const ColliderEntry* e) const {
    if (e->ridesOn) {
        Vector3 centre;
        Quaternion rot;
        RiderShape(e->ridesOn, RiderPlacement(e), centre, rot);
        return Pose(centre, rot);
    }
    if (e->home->single) return OwnShapePose(e);
    const btTransform t = BodyPose(e->home->body);  // a home that is not the collider's own is a body
    if (e->child < 0) return t;
    return t * e->home->compound->getChildTransform(e->child);
}

void PhysicsWorld::Impl::PlaceOwn(ColliderEntry* e, Vector3 pos, Quaternion rot, bool refresh) {
    e->pos = pos;
    e->rot = rot;
    e->stampSeen = 0;
    if (e->poseOnly && e->kind == kShapeSphere) {
        // A trigger sphere (a coin, a fisherman's reach): the centre is all its record needs, the
        // origin of OwnShapePose without the basis made from the rotation.
        const Vector3 centre = e->upright ? e->pos + e->centerScaled : e->pos + e->rot * e->centerScaled;
        assert(SameBits(centre, V(OwnShapePose(e).getOrigin())) && "a sphere's centre is its shape's origin");
        WriteSphereAt(e->index, e->radius, centre);
        return;
    }
    const btTransform tr = OwnShapePose(e);
    if (e->poseOnly) {
        UpdateRecordPose(e, tr);
        return;
    }
    btCollisionObject* co = e->own->co.get();
    co->setWorldTransform(tr);
    co->setInterpolationWorldTransform(tr);
    if (refresh && e->own->inWorld) bullet.world.updateSingleAabb(co);
    if (e->own->built) UpdateRecordPose(e, tr);
}

// The whole record, when the collider is (re)built.
void PhysicsWorld::Impl::UpdateRecord(ColliderEntry* e) {
    TriggerRecord& r = records.records[e->index];
    const PhysObject* home = e->home;
    records.generations[e->index] = e->generation;
    r.flags = static_cast<uint8_t>((e->trigger ? kRecordTrigger : 0) | (home->reports ? kRecordReports : 0));
    r.bodySerial = home->attached ? home->attached->serial : 0;
    r.layer = e->layer;
    r.shape = e->kind;
    r.active = true;
    UpdateRecordPose(e, ShapeTransform(e));
}

// The record's box and shape after a move, from the shape's world transform (what else it holds
// changes only by a rebuild).
void PhysicsWorld::Impl::UpdateRecordPose(ColliderEntry* e, const btTransform& t) {
    WriteRecordPose(PlacementFor(e), t);
}

void PhysicsWorld::Impl::WriteRecordPose(const Placement& e, const btTransform& t) {
    TriggerRecord& r = records.records[e.index];
    TriggerShape& s = records.shapes[e.index];
    btVector3 o = t.getOrigin();
    switch (e.kind) {
        case kShapeSphere:
            WriteSphere(e, V(o));
            return;
        case kShapeCapsule: {
            btVector3 axis = t.getBasis().getColumn(e.upAxis) * e.halfHeight;
            s.a = V(o - axis);
            s.b = V(o + axis);
            s.radius = e.radius;
            Vector3 ext(e.radius, e.radius, e.radius);
            r.min = Lo(s.a, s.b) - ext;
            r.max = Hi(s.a, s.b) + ext;
            return;
        }
        case kShapeBox: {
            s.a = V(o);
            records.BoxAt(e.index) = {Q(t.getRotation()), e.half};
            const btMatrix3x3& m = t.getBasis();
            Vector3 ext(
                std::fabs(m[0][0]) * e.half.x + std::fabs(m[0][1]) * e.half.y + std::fabs(m[0][2]) * e.half.z,
                std::fabs(m[1][0]) * e.half.x + std::fabs(m[1][1]) * e.half.y + std::fabs(m[1][2]) * e.half.z,
                std::fabs(m[2][0]) * e.half.x + std::fabs(m[2][1]) * e.half.y +
                    std::fabs(m[2][2]) * e.half.z);
            r.min = s.a - ext;
            r.max = s.a + ext;
            return;
        }
        default: {
            btVector3 mn, mx;
            e.entry->shape->getAabb(t, mn, mx);
            r.min = V(mn);
            r.max = V(mx);
            return;
        }
    }
}

// The fat box that Bullet's broadphase keeps for a kinematic body, after its parts' records were
// written: a new one (the shapes' box with a margin) only once the shapes leave the last. The
// broadphase then finds a few more candidate pairs, which the narrowphase drops at the exact
// poses. A new box costs a removal and an insertion in Bullet's tree and a walk of both its trees
// (some microseconds, nearly all of it cache misses, whatever the box's size at a level's density
// of fish): a swimming fish (a few units a second) needs one every few seconds with this margin.
constexpr float kFatMargin = 8.0f;
void PhysicsWorld::Impl::PlaceBodyBox(BodyEntry* b) {
    if (b->partPlacements == 0) return;  // an empty shape meets nothing wherever its box is
    const Placement* parts = b->placements.data();
    Vector3 mn = records.records[parts[0].index].min, mx = records.records[parts[0].index].max;
    for (uint32_t i = 1; i < b->partPlacements; ++i) {
        const TriggerRecord& r = records.records[parts[i].index];
        mn = Lo(mn, r.min);
        mx = Hi(mx, r.max);
    }
    // Bullet keeps contacts this far apart (its box refresh adds it too).
    const float keep = gContactBreakingThreshold;
    Vector3 lo = mn - Vector3(keep, keep, keep), hi = mx + Vector3(keep, keep, keep);
    if (b->fatValid && lo.x >= b->fatMin.x && lo.y >= b->fatMin.y && lo.z >= b->fatMin.z &&
        hi.x <= b->fatMax.x && hi.y <= b->fatMax.y && hi.z <= b->fatMax.z)
        return;
    const Vector3 margin(kFatMargin, kFatMargin, kFatMargin);
    b->fatMin = lo - margin;
    b->fatMax = hi + margin;
    b->fatValid = true;
    bullet.broadphase.setAabb(b->rb->getBroadphaseHandle(), Bt(b->fatMin), Bt(b->fatMax), &bullet.dispatcher);
}

// The records of a body's parts, from where the body is.
void PhysicsWorld::Impl::PlacePartRecords(const BodyEntry* b) {
    const btTransform t = BodyPose(b);
    const Placement* end = b->placements.data() + b->partPlacements;
    for (const Placement* p = b->placements.data(); p != end; ++p)
        WriteRecordPose(*p, p->center == Vector3::Zero() ? t : t * Pose(p->center, Quaternion::Identity()));
}

// The records of a body's riders from where its transform is (which differs from where the body
// is only inside the step, when riders are not placed).
void PhysicsWorld::Impl::PlaceRiderRecords(const BodyEntry* b) {
    const Placement* p = b->placements.data() + b->partPlacements;
    const Placement* end = b->placements.data() + b->placements.size();
    const Vector3 at = b->syncedPos;
    const __m128 atLanes = PoseLanes::Load(at);
    for (; p != end; ++p) {
        // The common rider, a fish's body or detector: a sphere at the body's position.
        if (p->atBody) {
#ifndef NDEBUG
            Vector3 centre;
            Quaternion rot;
            RiderShape(b, *p, centre, rot);
            assert(SameBits(centre, at) && "a rider at its body's pose is centred on the body's position");
#endif
            WriteSphereRecord(records, p->index, p->radius, atLanes);
            continue;
        }
        Vector3 centre;
        Quaternion rot;
        RiderShape(b, *p, centre, rot);
        if (p->kind == kShapeSphere)
            WriteSphere(*p, centre);
        else
            WriteRecordPose(*p, Pose(centre, rot));
    }
}

// ---------------------------------------------------------------- stepping

// Colliders standing alone follow their transforms. Before the step only those that can touch
// bodies matter (triggers never take part in the simulation); after it, all of them.
void PhysicsWorld::Impl::SyncOwnColliders(bool triggersToo) {
    SyncOwnList(ownSolids);
    if (triggersToo) SyncOwnList(ownTriggers);
}

void PhysicsWorld::Impl::SyncOwnList(std::vector<ColliderEntry*>& list) {
    // Index access: marking an entry dirty leaves the list as it is (it is rebuilt at Flush);
    // an entry that starts riding leaves it, and the last one takes its place.
    for (size_t i = 0; i < list.size(); ++i) {
        ColliderEntry* e = list[i];
        if (e->homeDirty) continue;
        const Transform* t = e->transform;
        if (t->Parent() != e->parentSeen) {
            e->parentSeen = t->Parent();
            if (FindAttachedBody(e->collider) != e->own->attached) {
                MarkDirty(e->own.get());
                continue;
            }
        }
        // The transform's values are the bits they were when last found equal to the entry's
        // while its stamp stays (Transform::WorldStamp).
        const uint64_t stamp = t->WorldStamp();
        if (stamp != e->stampSeen) {
            const Vector3 p = t->Position();
            const Quaternion q = t->Rotation();
            if (!SameLanes(t->LossyScale(), e->scale)) {
                e->shapeDirty = true;
                MarkDirty(e->own.get());
                continue;
            }
            if (!SameLanes(p, e->pos, q, e->rot))
                PlaceOwn(e, p, q, true);
            else
                e->stampSeen = stamp;
        }
#ifndef NDEBUG
        else {
            auto same = [](const auto& a, const auto& b) { return a == b || SameBits(a, b); };
            assert(same(t->Position(), e->pos) && same(t->Rotation(), e->rot) &&
                   same(t->LossyScale(), e->scale) && "a kept stamp with another pose");
        }
#endif
        if (BodyEntry* b = RideFor(e)) {
            Ride(e, b);
            --i;
        }
    }
}

// The angular velocity of a kinematic body's turn in this step.
Vector3 PhysicsWorld::Impl::KinematicTurn(const BodyEntry* b, float dt) {
    btVector3 ignored, turn;
    const Vector3 to = b->hasMovePos ? b->movePos : b->posePos;
    btTransformUtil::calculateVelocity(b->Pose(), Pose(to, b->moveRot), dt, ignored, turn);
    return V(turn);
}

// The velocities the solver sees in this step: moves of this step, drag. Inline (a call for each
// of a level's fish each step) but for dynamic bodies.
inline void PhysicsWorld::Impl::PrepareMove(BodyEntry* b, float dt) {
    if (b->obj.dynamic) return PrepareDynamicMove(b, dt);
    if (!b->hasMovePos && !b->hasMoveRot && !b->kinematicMoving) return;
    // The solver sees the pose the step starts from, with the velocity of this step's
    // move (so jointed and pushed bodies end where the move ends); the body jumps to
    // the move's end after the step.
    b->kinematicMoving = b->hasMovePos || b->hasMoveRot;
    Vector3 linear, angular;
    if (b->hasMovePos || b->hasMoveRot) {
        b->hasTarget = true;
        if (b->hasMovePos) linear = (b->movePos - b->posePos) / dt;
        if (b->hasMoveRot) angular = KinematicTurn(b, dt);
    }
    b->linear = linear;
    b->angular = angular;
    b->bulletBehind = true;
}

void PhysicsWorld::Impl::PrepareDynamicMove(BodyEntry* b, float dt) {
    btRigidBody* rb = b->rb;
    RigidBody* body = b->body;
    const btTransform now = rb->getWorldTransform();
    btVector3 v = rb->getLinearVelocity();
    btVector3 w = rb->getAngularVelocity();
    v *= btScalar(std::clamp(1.0f - body->Drag() * dt, 0.0f, 1.0f));
    w *= btScalar(std::clamp(1.0f - body->AngularDrag() * dt, 0.0f, 1.0f));
    if (b->hasMoveRot) {
        // Turned by an angular velocity for one step (so joints carry what hangs on the
        // body along), then set exactly and given its own angular velocity back.
        btTransform target = now;
        target.setRotation(Bt(b->moveRot));
        b->hasTarget = true;
        btVector3 ignored, turn;
        btTransformUtil::calculateVelocity(now, target, dt, ignored, turn);
        b->restoreAngular = true;
        b->savedAngular = w;
        rb->setAngularVelocity(turn * b->angularFactor);
    } else {
        rb->setAngularVelocity(w * b->angularFactor);
    }
    if (b->hasMovePos && dt > 0) {
        b->restoreVelocity = true;
        b->savedVelocity = v;
        btVector3 need = (Bt(b->movePos) - rb->getWorldTransform().getOrigin()) / dt;
        // Gravity is added to the velocity before the position moves in the step.
        need -= rb->getGravity() * dt;
        rb->setLinearVelocity(need * b->linearFactor);
    } else {
        rb->setLinearVelocity(v * b->linearFactor);
    }
}

// Scene edits of the bodies' transforms, then the moves of this step, in one pass; bodies that
// are rebuilt first get their move after the rebuild.
void PhysicsWorld::Impl::SyncBodiesFromScene(float dt) {
    std::vector<BodyEntry*>& later = deferredBodies;
    later.clear();
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyEntry* b = bodies[i].get();
        if (!b->obj.inWorld || b->obj.dirty) {
            later.push_back(b);
            continue;
        }
        Transform* t = b->transform;
        if (!SameLanes(t->LossyScale(), b->syncedScale)) {
            for (ColliderEntry* e : b->obj.parts) e->shapeDirty = true;
            MarkDirty(&b->obj);  // rebuilt at the transform's pose
            later.push_back(b);
            continue;
        }
        const Vector3 p = t->Position();
        const Quaternion q = t->Rotation();
        assert(SameLanes(p, b->syncedPos, q, b->syncedRot) == (p == b->syncedPos && q == b->syncedRot));
        if (!SameLanes(p, b->syncedPos, q, b->syncedRot)) {
            if (b->obj.dynamic) {
                const btTransform pose = Pose(p, q);
                b->rb->setWorldTransform(pose);
                b->rb->setInterpolationWorldTransform(pose);
            } else {
                b->posePos = p;
                b->poseRot = q;
                b->bulletBehind = true;
            }
            b->syncedPos = p;
            b->syncedRot = q;
            // Riders are only read by the trigger pass, after the step: a body that moves in
            // it (a swimming fish whose rotation is set by code each step, say) places them then.
            PlaceColliders(b, true, !b->obj.dynamic && !b->hasMovePos && !b->hasMoveRot);
            if (!b->obj.dynamic && b->partPlacements != 0) PlaceBodyBox(b);
        }
        PrepareMove(b, dt);
    }
    Flush();
    for (BodyEntry* b : later)
        if (b->obj.inWorld) PrepareMove(b, dt);
}

void PhysicsWorld::Impl::SyncBodiesToScene() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyEntry* b = bodies[i].get();
        if (!b->obj.inWorld) continue;
        const bool movedPos = b->hasMovePos;
        bool moved = b->obj.dynamic || b->hasMovePos || b->hasMoveRot;
        b->turnedThisStep = b->hasMoveRot;
        b->hasMovePos = b->hasMoveRot = false;
        btRigidBody* rb = b->rb;
        if (b->restoreVelocity) {
            rb->setLinearVelocity(b->savedVelocity * b->linearFactor);
            b->restoreVelocity = false;
        }
        if (b->restoreAngular) {
            rb->setAngularVelocity(b->savedAngular * b->angularFactor);
            b->restoreAngular = false;
        }
        Transform* t = b->transform;
        if (!b->obj.dynamic) {
            if (b->hasTarget) {
                bool turned = b->turnedThisStep;
                if (movedPos) b->posePos = b->movePos;
                if (turned) b->poseRot = b->moveRot;
                b->bulletBehind = true;
                // Read back: a parent's transform rounds, and the next step compares with this.
                // A body turned by its transform (a fish) gets its position worked out in the set.
                if (turned) {
                    t->SetPositionAndRotation(b->posePos, b->poseRot);
                    b->syncedPos = t->Position();
                } else {
                    b->syncedPos = t->SetPositionAndRead(b->posePos);
                }
                b->syncedRot = t->Rotation();
                PlaceColliders(b, true, true);
                // Not active: the world leaves its box alone (a fish without parts has none).
                if (b->partPlacements != 0) PlaceBodyBox(b);
            }
            b->hasTarget = false;
            b->turnedThisStep = false;
            continue;
        }
        b->hasTarget = false;
        if (!moved) continue;
        const btTransform& tr = rb->getWorldTransform();
        t->SetPositionAndRotation(V(tr.getOrigin()), Q(tr.getRotation()));
        // Read back: a parent's transform rounds, and the next step compares with this.
        b->syncedPos = t->Position();
        b->syncedRot = t->Rotation();
        bullet.world.updateSingleAabb(rb);
        PlaceColliders(b, true, true);
    }
}

void PhysicsWorld::Impl::BreakJoints() {
    std::vector<FixedJoint*> broken;
    for (auto& j : joints)
        if (j->constraint && !j->constraint->isEnabled()) broken.push_back(j->joint);
    for (FixedJoint* fj : broken) engine.Destroy(fj);
}

}  // namespace Platform
