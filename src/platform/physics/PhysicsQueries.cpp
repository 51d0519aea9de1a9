// Rays, sphere overlaps, sweeps and character moves. Bullet answers them from its world, whose
// kinematic bodies are brought up to date as a query reaches them; trigger volumes are not in
// Bullet's world, so an overlap that includes them reads their records too.
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

using namespace PhysicsDetail;

namespace {

using Impl = PhysicsWorld::Impl;

// Gathers the closest ray hit together with the compound child it fell on. Bullet asks
// needsCollision for each proxy the ray may cross, and offers addSingleResult only hits nearer
// than the best so far.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    LayerMask mask;
    int childHit = -1;
    RayCallback(const btVector3& from, const btVector3& to, LayerMask m)
        : ClosestRayResultCallback(from, to), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The filter runs before the exact test, so the cost of updating a body's pose is paid
        // only for bodies this ray can really hit.
        PhysObject* o = Impl::HomeOf(proxy);
        if (!o || o->trigger || !mask.Contains(o->sceneObject->Layer())) return false;
        Impl::BringBulletUpToDate(o->body);  // the ray tests against Bullet's pose
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Results arrive ever nearer, so the last one wins. The reset keeps the child of a farther
        // hit from being paired with this one.
        childHit = -1;
        // Bullet's compound code reports a child as shape part -1 with the child number in
        // m_triangleIndex. A mesh triangle comes with a real part number, so its index is not
        // mistaken for a child.
        if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
            childHit = r.m_localShapeInfo->m_triangleIndex;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Finds the nearest surface that opposes the motion of `self`. The direction is normalized in the
// constructor, so `from` and `to` must differ; Sweep returns early for motions too short for that.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    const Impl* impl;
    const PhysObject* self;
    btVector3 direction;
    SweepCallback(const btVector3& from, const btVector3& to, const Impl* i, const PhysObject* s)
        : ClosestConvexResultCallback(from, to), impl(i), self(s), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        PhysObject* o = Impl::HomeOf(proxy);
        if (!o || o == self || o->trigger) return false;
        // Colliders riding on the same body do not block each other. The first check matters:
        // without it, two objects attached to nothing would compare as equal.
        if (self->attached && o->attached == self->attached) return false;
        if (impl->LayersIgnore(self->sceneObject, o->sceneObject)) return false;
        Impl::BringBulletUpToDate(o->body);
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the motion leaves or slides along do not stop it.
        if (n.dot(direction) > btScalar(-1e-3)) return btScalar(1);
        // Only opposing surfaces reach the base class and shorten the closest fraction. Moving
        // along +x, a wall with normal (-1,0,0) gives a dot of -1 and counts; a floor with normal
        // (0,1,0) gives 0 and was skipped above.
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

// Turns a hit on a Bullet object into the collider to report: the single collider if there is just
// one, otherwise the part whose child number matches, then the fallbacks. The result is null when
// the object has no parts.
Collider* PhysicsWorld::Impl::PartHit(const PhysObject* o, int child) {
    if (o->single) return o->single->collider;
    if (o->parts.empty()) return nullptr;
    for (ColliderEntry* e : o->parts)
        if (e->child == child) return e->collider;
    // A mesh inside a compound reports its own triangle, not the child: take the first mesh.
    for (ColliderEntry* e : o->parts)
        if (e->shape->isConcave()) return e->collider;
    return o->parts[0]->collider;
}

// Sweeps the shape from one centre to the other with identity rotation at both ends, so a capsule
// stays upright however its transform is turned. The returned fraction is a share of the way from
// `from` to `to`.
PhysicsWorld::Impl::SweepHit PhysicsWorld::Impl::Sweep(const ColliderEntry* e, Vector3 from,
                                                       Vector3 to) const {
    SweepHit h;
    if ((to - from).SqrMagnitude() < 1e-12f) return h;
    btTransform a(btQuaternion::getIdentity(), Bt(from)), b(btQuaternion::getIdentity(), Bt(to));
    SweepCallback cb(Bt(from), Bt(to), this, e->home);
    // The cast is unchecked: callers must pass an entry whose shape is convex, such as a capsule.
    bullet.world.convexSweepTest(static_cast<const btConvexShape*>(e->shape.get()), a, b, cb, 0);
    if (!cb.hasHit()) return h;
    h.hit = true;
    h.fraction = cb.m_closestHitFraction;
    h.normal = V(cb.m_hitNormalWorld.normalized());
    return h;
}

// Moves the capsule centre `pos` along `motion`, sliding along what it meets.
void PhysicsWorld::Impl::Slide(const ColliderEntry* e, Vector3& pos, Vector3 motion, float skin,
                               float cosSlope, Pass pass, int& flags) const {
    Vector3 remaining = motion;
    const Vector3 original = motion;
    // Each round handles one surface. After four, whatever motion is left is dropped, which bounds
    // the cost in tight corners.
    for (int iteration = 0; iteration < 4; ++iteration) {
        float len = remaining.Magnitude();
        if (len < 1e-5f) return;
        Vector3 dir = remaining / len;
        SweepHit h = Sweep(e, pos, pos + remaining);
        if (!h.hit) {
            pos += remaining;
            return;
        }
        Vector3 n = h.normal;
        // The skin is a gap measured along the normal, while travel is measured along the motion,
        // so it is divided by the cosine between them. The floor of 0.05 caps the holdback at 20
        // skins on grazing hits.
        float facing = std::max(-Vector3::Dot(dir, n), 0.05f);
        // With len 1, fraction 0.5, skin 0.08 and facing 0.5, travel is 0.5 - 0.16 = 0.34. The
        // clamp keeps a capsule already within its skin from being pushed backwards.
        float travel = std::max(0.0f, h.fraction * len - skin / facing);
        pos += dir * travel;
        remaining -= dir * travel;
        // n.y is the cosine of the surface's tilt. With a 45 degree limit cosSlope is about 0.707,
        // so a 30 degree ramp (0.866) is walkable.
        bool walkable = n.y >= cosSlope;
        Vector3 plane = n;
        switch (pass) {
            case Pass::Up:
                flags |= CollisionAbove;
                // Rising never slides along a ceiling; MoveCharacter measures how much height was
                // really gained.
                return;
            case Pass::Side:
                if (walkable) {
                    flags |= CollisionBelow;
                } else if (n.y < -cosSlope) {
                    flags |= CollisionAbove;
                } else {
                    flags |= CollisionSides;
                    // A wall or a slope too steep to walk: slide along it, never up it.
                    Vector3 flat(n.x, 0, n.z);
                    // A steep normal (0.8, 0.6, 0) becomes (1, 0, 0), so the slide gains no
                    // height. A normal with almost no horizontal part cannot be flattened and is
                    // used as it is.
                    if (flat.SqrMagnitude() > 1e-8f) plane = flat.Normalized();
                }
                break;
            case Pass::Down:
                if (n.y > 0) flags |= CollisionBelow;
                // Landing on walkable ground ends the fall, so a standing character does not creep
                // downhill. Steeper ground goes on to the slide below.
                if (walkable) return;
                flags |= CollisionSides;
                break;
        }
        // Removes the part of the motion that points into the plane: (1, 0, 0) against normal
        // (-0.6, 0.8, 0) leaves (0.64, 0.48, 0), which climbs the ramp.
        remaining -= plane * Vector3::Dot(remaining, plane);
        // Stops once sliding would carry the capsule sideways to or against the wanted motion,
        // which would make it jitter in corners.
        if (Vector3::Dot(remaining, original) <= 0) return;
    }
}

// ---------------------------------------------------------------- the queries of PhysicsWorld

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                           RaycastHit& hit) {
    Impl& w = *impl_;
    Vector3 dir = direction.Normalized();
    // Written as a negated comparison so that a NaN distance is refused too.
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return false;
    // The cap gives an infinite distance a finite end point. Fractions are shares of this length,
    // so hit.distance must be computed from it and not from maxDistance.
    float length = std::min(maxDistance, 1e6f);
    w.Flush();
    btVector3 from = Bt(origin), to = Bt(origin + dir * length);
    RayCallback cb(from, to, mask);
    w.bullet.world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    const PhysObject* o = Impl::HomeOf(cb.m_collisionObject);
    hit.point = V(cb.m_hitPointWorld);
    hit.normal = V(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * length;
    hit.collider = Impl::PartHit(o, cb.childHit);
    // A collider without a body of its own reports the body it rides on, if there is one.
    hit.rigidBody = o->body ? o->body->body : (o->attached ? o->attached->body : nullptr);
    // `hit` has been written by now even when this is false, so callers must go by the return
    // value.
    return hit.collider != nullptr;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask mask,
                                                   bool includeTriggers) {
    Impl& w = *impl_;
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    w.Flush();
    struct Collect final : btBroadphaseAabbCallback {
        std::vector<btBroadphaseProxy*> proxies;
        bool process(const btBroadphaseProxy* p) override {
            proxies.push_back(const_cast<btBroadphaseProxy*>(p));
            return true;
        }
    } collect;
    btVector3 r(radius, radius, radius);
    w.bullet.broadphase.aabbTest(Bt(center) - r, Bt(center) + r, collect);
    // A radius of 0 is allowed and acts as a point query, with a tiny sphere so that the shape is
    // not degenerate.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform at(btQuaternion::getIdentity(), Bt(center));
    probe.setWorldTransform(at);
    for (btBroadphaseProxy* p : collect.proxies) {
        const PhysObject* o = Impl::HomeOf(p);
        if (!o || (o->trigger && !includeTriggers) || !mask.Contains(o->sceneObject->Layer())) continue;
        ColliderEntry* const* list = o->CollidersBegin();
        // A body may hold several colliders, and each is tested alone, so one body can add more
        // than one entry.
        for (size_t i = 0; i < o->ColliderCount(); ++i) {
            const ColliderEntry* e = list[i];
            if (w.bullet.Touching(&sphere, at, &probe, e->shape.get(), w.ShapeTransform(e), o->co.get()))
                out.push_back(e->collider);
        }
    }
    // Trigger volumes are not in the Bullet world: their boxes are in the trigger records.
    if (includeTriggers && w.triggerObjects > 0) {
        Vector3 lo = center - Vector3(radius, radius, radius), hi = center + Vector3(radius, radius, radius);
        for (auto& slot : w.colliders) {
            const ColliderEntry* e = slot.get();
            // Freed slots stay in the array with alive unset, so they have to be passed over here.
            if (!e || !e->alive || !e->own || !e->own->built || !e->trigger) continue;
            const TriggerRecord& r = w.records.records[e->index];
            if (r.min.x > hi.x || lo.x > r.max.x || r.min.y > hi.y || lo.y > r.max.y || r.min.z > hi.z ||
                lo.z > r.max.z)
                continue;
            // Asks the scene object, because the layer copied into the record can lag until the
            // next RefreshLayers.
            if (!mask.Contains(e->collider->GetSceneObject()->Layer())) continue;
            if (w.bullet.Touching(&sphere, at, &probe, e->shape.get(), w.ShapeTransform(e), e->own->co.get()))
                out.push_back(e->collider);
        }
    }
    return out;
}

// Moves the capsule up, then sideways, then down, and gives the transform the displacement that
// results. A controller without an entry moves freely and reports no contacts.
CollisionFlags PhysicsWorld::MoveCharacter(CharacterController* cc, Vector3 motion) {
    Impl& w = *impl_;
    Transform* t = cc->GetTransform();
    ColliderEntry* e = cc->entry_;
    int flags = CollisionNone;
    Vector3 before = t->Position();
    if (!e) {
        t->SetPosition(before + motion);
    } else if (motion.Magnitude() >= cc->MinMoveDistance()) {
        w.Flush();
        const float skin = std::max(0.0f, cc->SkinWidth());
        const float cosSlope = std::cos(MathUtil::Clamp(cc->SlopeLimit(), 0.0f, 90.0f) * MathUtil::Deg2Rad);
        // The capsule's centre as its transform stands now (code may have moved it since the step).
        if (!(t->Position() == e->pos) || !(t->Rotation() == e->rot))
            w.PlaceOwn(e, t->Position(), t->Rotation(), true);
        // The capsule's centre may be offset from the transform, so the passes work on the centre
        // and only the difference is applied to the transform.
        Vector3 start = V(Impl::OwnShapePose(e).getOrigin());
        Vector3 pos = start;
        Vector3 horizontal(motion.x, 0, motion.z);
        float rise = std::max(0.0f, motion.y);
        float fall = std::max(0.0f, -motion.y);
        bool canStep = cc->IsGrounded() && horizontal.SqrMagnitude() > 1e-10f;
        float step = canStep ? std::max(0.0f, cc->StepOffset()) : 0.0f;
        float climbStart = pos.y;
        if (rise + step > 0)
            w.Slide(e, pos, Vector3(0, rise + step, 0), skin, cosSlope, Impl::Pass::Up, flags);
        // The step height really gained, beyond the rise that was asked for. With rise 0.5 and
        // step 0.3, a full climb of 0.8 gives 0.3, while a ceiling that stops it at 0.4 gives 0.
        float stepped = std::max(0.0f, (pos.y - climbStart) - rise);
        w.Slide(e, pos, horizontal, skin, cosSlope, Impl::Pass::Side, flags);
        // Takes back the step height along with the fall, so the character settles on the stair it
        // climbed or returns to its old level.
        if (stepped + fall > 0)
            w.Slide(e, pos, Vector3(0, -(stepped + fall), 0), skin, cosSlope, Impl::Pass::Down, flags);
        Vector3 delta = pos - start;
        t->SetPosition(before + delta);
        w.PlaceOwn(e, t->Position(), t->Rotation(), true);
    }
    Vector3 moved = t->Position() - before;
    float dt = Time::DeltaTime();
    // Velocity comes from the distance covered, not the one requested: 0.25 units in 0.02 seconds
    // is 12.5, even if the motion asked for more.
    cc->velocity_ = dt > 0 ? moved / dt : Vector3::Zero();
    cc->flags_ = static_cast<CollisionFlags>(flags);
    return cc->flags_;
}

}  // namespace Platform
