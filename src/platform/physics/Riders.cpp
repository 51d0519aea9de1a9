// Riders: trigger volumes that ride on a body. A volume standing alone on a body's own object, or
// on a direct child of it, is placed by the body's pass from the body's pose and the child's local
// values (its Placement, kept with the body), without a read of the child's transform or of the
// volume's entry. The child's transform tells the world (TransformWatcher) when its local values or
// parent change, and the volume then follows its transform again; so does a volume that is edited.
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

using namespace PhysicsDetail;

Placement PhysicsWorld::Impl::PlacementFor(const ColliderEntry* e) {
    Placement p;
    p.index = e->index;
    p.kind = e->kind;
    p.upAxis = uint8_t(e->upAxis);
    p.radius = e->radius;
    p.halfHeight = e->halfHeight;
    p.half = e->half;
    p.center = e->centerScaled;
    p.entry = const_cast<ColliderEntry*>(e);
    return p;
}

void PhysicsWorld::Impl::Ride(ColliderEntry* e, BodyEntry* b) {
    UnlistOwn(e);
    e->ridesOn = b;
    Placement p = PlacementFor(e);
    if (e->transform != b->transform) {
        p.localPos = e->transform->LocalPosition();
        p.localRot = e->transform->LocalRotation();
        // At the body's origin and turned with it: placed as if on the body's own object,
        // which gives the same values without the arithmetic.
        p.onChild = !(p.localPos == Vector3::Zero()) || !(p.localRot == Quaternion::Identity());
        e->transform->SetWatcher(this);
    }
    // (What RiderShape gives such a rider: the body's synced position, as it stands.)
    p.atBody = p.kind == kShapeSphere && !p.onChild && p.center == Vector3::Zero();
    b->placements.push_back(p);
}

const Placement& PhysicsWorld::Impl::RiderPlacement(const ColliderEntry* e) const {
    const BodyEntry* b = e->ridesOn;
    size_t i = b->partPlacements;
    while (b->placements[i].entry != e) ++i;
    return b->placements[i];
}

// Back to the list of colliders that follow their own transforms, with the pose it was last
// placed at.
void PhysicsWorld::Impl::StopRiding(ColliderEntry* e) {
    BodyEntry* b = e->ridesOn;
    const Placement& p = RiderPlacement(e);
    RiderPose(b, p, e->pos, e->rot);
    e->stampSeen = 0;
    b->placements.erase(b->placements.begin() + (&p - b->placements.data()));
    e->ridesOn = nullptr;
    if (Transform* t = e->transform; t->Watcher() == this && !OthersRideWith(t, e)) t->SetWatcher(nullptr);
}

bool PhysicsWorld::Impl::OthersRideWith(const Transform* t, const ColliderEntry* except) const {
    for (const auto& comp : t->GetSceneObject()->Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()))
            if (c->entry_ && c->entry_ != except && c->entry_->ridesOn) return true;
    return false;
}

void PhysicsWorld::Impl::Dismount(ColliderEntry* e) {
    StopRiding(e);
    ListOwn(e);
}

void PhysicsWorld::Impl::DismountAll(BodyEntry* b) {
    while (b->placements.size() > b->partPlacements) Dismount(b->placements.back().entry);
}

// A rider's transform changed its local values: its riders follow their transform again (the
// last one to stop unsets the watcher).
void PhysicsWorld::Impl::LocalValuesChanged(Transform& t) {
    for (const auto& comp : t.GetSceneObject()->Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()))
            if (ColliderEntry* e = c->entry_; e && e->ridesOn) Dismount(e);
}

// The parts' placements, after the body was built or lost a part.
void PhysicsWorld::Impl::PlaceParts(BodyEntry* b) {
    std::vector<Placement> riders(b->placements.begin() + b->partPlacements, b->placements.end());
    b->placements.clear();
    for (const ColliderEntry* e : b->obj.parts) b->placements.push_back(PlacementFor(e));
    b->partPlacements = uint32_t(b->placements.size());
    b->placements.insert(b->placements.end(), riders.begin(), riders.end());
}

}  // namespace Platform
