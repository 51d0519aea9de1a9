// The physics world's coordinator: the public face of PhysicsWorld (registration of the
// components, the step, the settings) and the trigger pass, which runs the records through the
// pair search, the exact tests and the delivery. Where everything else lives: PhysicsWorldImpl.h.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeTests.h"

namespace Platform {

using namespace PhysicsDetail;

namespace {

// Set by the constructor and cleared by the destructor; Current() returns null outside that span.
PhysicsWorld* gCurrent = nullptr;

// Debug builds compare the caches with their rebuild from scratch after every update: a difference
// is a fault of this code, never of the game's.
[[maybe_unused]] void ExpectSame(const std::string& difference) {
    if (difference.empty()) return;
    // Logged before the assert, whose message is fixed and cannot say which cache differs or how.
    Log::Error("Physics: " + difference);
    assert(!"a physics cache differs from its rebuild from scratch");
}

}  // namespace

// Bullet gets `this` as an opaque pointer and hands it back to GateContactPair, which casts it to
// Impl again.
PhysicsWorld::Impl::Impl(Engine& e) : engine(e), bullet(&GateContactPair, this) {
    bullet.world.setGravity(Bt(gravity));
}

// Reading one row is enough because IgnoreLayerCollision writes both directions. If bit 5 of row 3
// is set, layers 3 and 5 ignore each other. A layer outside 0..31 ignores nothing, and the range
// check also keeps the index and the shift valid.
bool PhysicsWorld::Impl::LayersIgnore(const SceneObject* a, const SceneObject* b) const {
    const int la = a->Layer(), lb = b->Layer();
    if (la < 0 || la > 31 || lb < 0 || lb > 31) return false;
    return (ignoreLayers[la] >> lb) & 1u;
}

// Contact pairs go ahead unless their layers ignore each other; Bullet reads both bodies then.
bool PhysicsWorld::Impl::GateContactPair(void* self, btBroadphasePair& pair) {
    BringBulletUpToDate(pair.m_pProxy0);
    BringBulletUpToDate(pair.m_pProxy1);
    const PhysObject* a = HomeOf(pair.m_pProxy0);
    const PhysObject* b = HomeOf(pair.m_pProxy1);
    return !static_cast<const Impl*>(self)->LayersIgnore(a->sceneObject, b->sceneObject);
}

// Gives 1 for a free axis and 0 for a frozen one, to be multiplied into a velocity: with
// FreezePositionY, (3, 4, 0) becomes (3, 0, 0).
void PhysicsWorld::Impl::Factors(RigidBodyConstraints c, btVector3& linear, btVector3& angular) {
    using C = RigidBodyConstraints;
    linear = btVector3(c.Has(C::FreezePositionX) ? 0 : 1, c.Has(C::FreezePositionY) ? 0 : 1,
                       c.Has(C::FreezePositionZ) ? 0 : 1);
    angular = btVector3(c.Has(C::FreezeRotationX) ? 0 : 1, c.Has(C::FreezeRotationY) ? 0 : 1,
                        c.Has(C::FreezeRotationZ) ? 0 : 1);
}

// ================================================================ the trigger pass

// Layers are copied into the records (so the pass never reads a scene object); any layer change
// anywhere copies them again.
void PhysicsWorld::Impl::RefreshLayers() {
    const uint64_t edits = SceneObject::LayerEdits();
    // In a step without layer edits the refresh costs this one comparison.
    if (edits == layerEditsSeen) return;
    layerEditsSeen = edits;
    for (auto& slot : colliders) {
        ColliderEntry* e = slot.get();
        if (!e || !e->alive) continue;
        // LayerIndex turns a layer outside 0..31 into kLayerNone. Entry and record must get the
        // same value.
        e->layer = LayerIndex(e->collider->GetSceneObject()->Layer());
        records.records[e->index].layer = e->layer;
    }
}

// The exact test of shapes that ShapeTests does not take (boxes with boxes or capsules, meshes).
bool PhysicsWorld::Impl::Touching(const ColliderEntry* a, const ColliderEntry* b) {
    // The shapes and their transforms are the colliders' own, but the collision objects come from
    // their homes, since a part of a body has no Bullet object to itself. FindTouchingPairs comes
    // here only for shape pairs that ShapeTests::Handles turns down.
    return bullet.Touching(a->shape.get(), ShapeTransform(a), a->home->co.get(), b->shape.get(),
                           ShapeTransform(b), b->home->co.get());
}

// This step's touching pairs, in key order: every pair of the pair cache gets the exact test, its
// boxes first, then its shapes.
void PhysicsWorld::Impl::FindTouchingPairs() {
    const std::vector<uint64_t>& pairs = pairSearch.Update(records, ignoreLayers);
#ifndef NDEBUG
    ExpectSame(pairSearch.Check(records));
#endif
    // Written through a plain pointer: a push onto the member vector read its bounds again each time.
    TriggerDelivery::Touch* const found = delivery.FoundThisStep(pairs.size());
    // Counts the entries filled so far. The buffer has room for every candidate pair, so the count
    // cannot run past its end.
    size_t count = 0;
    // This pointer holds only while the record table does not grow, so nothing in the loop may
    // register a collider.
    const TriggerRecord* const r = records.records.data();
    for (const uint64_t key : pairs) {
        const uint32_t low = KeyLow(key), high = KeyHigh(key);
        const TriggerRecord& a = r[low];
        const TriggerRecord& b = r[high];
        // A pair can be in the cache without its boxes meeting right now, so this cheap test comes
        // before the shape test.
        if (!BoxesMeetLanes(a, b)) continue;
        const bool touching = ShapeTests::Handles(a.shape, b.shape)
                                  ? ShapeTests::RecordsTouch(records, low, high)
                                  : Touching(colliders[low].get(), colliders[high].get());
        if (!touching) continue;
        // Bit 0 says the lower index is a trigger, bit 1 the higher one; two triggers give 3.
        const uint8_t sides =
            uint8_t(((a.flags & kRecordTrigger) ? 1 : 0) | ((b.flags & kRecordTrigger) ? 2 : 0));
        // Indices are reused after a collider is removed, so the generations are stored with the
        // key to tell which colliders it meant.
        found[count++] = {key, records.generations[low], records.generations[high], sides, false};
    }
    delivery.FoundCount(count);
}

void PhysicsWorld::Impl::TriggerPass() {
    // With no triggers left the pass must still run while pairs are recorded as touching, or their
    // end would go unnoticed.
    if (triggerObjects == 0 && delivery.TouchingCount() == 0) return;
    // Layers come first, because the pair search works from the records and the ignore table.
    RefreshLayers();
    FindTouchingPairs();
#ifndef NDEBUG
    ExpectSame(delivery.CheckListenerCache());
#endif
    // Delivery waits until the search loop is over: a collider added in response could grow the
    // record table and invalidate the pointer the loop reads through.
    delivery.Deliver();
}

// ================================================================ construction

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(engine)) {
    assert(!gCurrent && "only one PhysicsWorld at a time");
    gCurrent = this;
    engine_.AddSystem(this);
    // Components that are already running join now: bodies first, so colliders find them.
    for (RigidBody* b : engine.FindObjectsOfType<RigidBody>())
        if (b->IsActiveAndEnabled()) Add(b);
    for (Collider* c : engine.FindObjectsOfType<Collider>())
        if (c->IsActiveAndEnabled()) Add(c);
    // Joints join after the bodies they connect. Adding one only records it and marks the joints
    // dirty.
    for (FixedJoint* j : engine.FindObjectsOfType<FixedJoint>())
        if (j->IsActiveAndEnabled()) Add(j);
}

// Unhooks every registered component before the entries are freed, so that no entry_ pointer is
// left dangling. Constraints go first because they refer to the rigid bodies, which go last.
PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(this);
    Impl& w = *impl_;
    for (auto& j : w.joints) {
        w.RemoveConstraint(j.get());
        j->joint->entry_ = nullptr;
    }
    for (auto& e : w.colliders) {
        if (!e || !e->alive) continue;
        if (e->own) w.RemoveFromWorld(e->own.get());  // a rider stops riding, its watcher unset
        // With a null entry_ the component counts as unregistered and can be added to a later
        // world.
        e->collider->entry_ = nullptr;
    }
    for (auto& b : w.bodies) {
        // The velocities are handed back to the component, as when a single body is removed;
        // Add(RigidBody) starts from them again.
        Impl::BringBulletUpToDate(b.get());
        b->body->velocity_ = V(b->rb->getLinearVelocity());
        b->body->angularVelocity_ = V(b->rb->getAngularVelocity());
        w.RemoveFromWorld(&b->obj);
        b->body->entry_ = nullptr;
    }
    impl_.reset();
    gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    return gCurrent;
}

Vector3 PhysicsWorld::Gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vector3 g) {
    impl_->gravity = g;
    impl_->bullet.world.setGravity(Bt(g));  // leaves bodies that ignore world gravity alone
}

// Keeps the table symmetric, which LayersIgnore relies on: for layers 3 and 5 it sets bit 5 of row
// 3 and bit 3 of row 5. Layers outside 0..31 are left alone.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->ignoreLayers[x] |= 1u << y;
        else
            impl_->ignoreLayers[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->ignoreLayers[a] >> b) & 1u;
}

// The size of the collider array would be too high, since freed slots stay in it.
int PhysicsWorld::ColliderCount() const {
    return impl_->liveColliders;
}
int PhysicsWorld::BodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::TouchingPairCount() const {
    return static_cast<int>(impl_->delivery.TouchingCount());
}

// ================================================================ registration

void PhysicsWorld::Add(Collider* c) {
    Impl& w = *impl_;
    // Adding a registered collider again does nothing, so enabling code need not check.
    if (c->entry_) return;
    uint32_t index;
    if (!w.freeSlots.empty()) {
        // Reusing freed slots keeps the index range small, and with it every array that is indexed
        // by collider.
        index = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(w.colliders.size());
        w.colliders.push_back(std::make_unique<ColliderEntry>());
        // Entries, records and delivery data grow together, so one index is valid in all of them.
        w.records.Grow();
        w.delivery.Grow();
    }
    ColliderEntry* e = w.colliders[index].get();
    // The generation outlives the reset of the entry: a slot last used as generation 2 comes back
    // as 3, and anything that remembers index and generation can tell the new collider from the
    // old.
    uint32_t generation = e->generation + 1;
    *e = ColliderEntry{};
    e->index = index;
    e->generation = generation;
    e->collider = c;
    e->transform = c->GetTransform();
    e->alive = true;
    w.delivery.Join(index, generation, c, c->GetSceneObject());
    c->entry_ = e;
    ++w.liveColliders;
    // Attaching comes last, once the entry is filled in and the component points to it.
    w.Attach(e);
}

void PhysicsWorld::Remove(Collider* c) {
    Impl& w = *impl_;
    ColliderEntry* e = c->entry_;
    if (!e) return;
    // Cleared before the exits run, so a listener that removes this collider again returns at
    // once, and one that adds it back gets a different slot.
    c->entry_ = nullptr;
    w.Detach(e);
    // The entry stays readable while its exits run; its slot is free only afterwards.
    w.delivery.Leave(e->index, e->generation);
    // From here on, loops over the slots pass this one by. The slot itself stays, which keeps the
    // other indices valid.
    e->alive = false;
    e->shape.reset();
    e->mesh.reset();
    --w.liveColliders;
    w.freeSlots.push_back(e->index);
}

void PhysicsWorld::Changed(Collider* c) {
    Impl& w = *impl_;
    ColliderEntry* e = c->entry_;
    if (!e) return;
    // A part's home is the object of a body; a collider standing alone has a home without one.
    bool isPart = e->home && e->home->body;
    // A change can decide whether the collider belongs to a body's compound. It then has to move
    // to another home, as rebuilding its shape in place would not be enough.
    if (w.ShouldBePart(c) != isPart) {
        w.Rehome(e);
        return;
    }
    // Only marks the work. Several changes in a row then cost one rebuild.
    e->shapeDirty = true;
    if (e->home) w.MarkDirty(e->home);
}

// Listeners are cached per collider, so a change on the object must reach every registered
// collider it carries.
void PhysicsWorld::ListenersChanged(SceneObject* o) {
    for (const auto& c : o->Components())
        if (auto* collider = dynamic_cast<Collider*>(c.get()))
            if (collider->entry_) impl_->delivery.ListenersChanged(collider->entry_->index);
}

void PhysicsWorld::Add(RigidBody* b) {
    Impl& w = *impl_;
    if (b->entry_) return;
    // Entries live on the heap, so pointers to them stay valid while the vector of bodies grows or
    // shrinks.
    auto entry = std::make_unique<BodyEntry>();
    BodyEntry* be = entry.get();
    be->body = b;
    be->transform = b->GetTransform();
    be->serial = w.nextBodySerial++;
    // The body starts with an empty shape, because its parts are gathered further down. There is
    // no motion state: poses are copied explicitly before and after each step.
    btRigidBody::btRigidBodyConstructionInfo info(b->Mass(), nullptr, &w.bullet.emptyShape);
    auto rb = std::make_unique<btRigidBody>(info);
    be->rb = rb.get();
    // Ownership passes to obj.co; be->rb remains a plain pointer to the same object.
    be->obj.co = std::move(rb);
    be->obj.body = be;
    be->obj.co->setUserPointer(&be->obj);
    be->rb->setLinearVelocity(Bt(b->velocity_));
    be->rb->setAngularVelocity(Bt(b->angularVelocity_));
    w.bodies.push_back(std::move(entry));
    // Set before the colliders are rehomed, so that the code deciding where they belong can find
    // this body.
    b->entry_ = be;
    // Colliders already on the object become its parts; those below it now belong to it.
    for (Collider* c : b->GetSceneObject()->GetComponents<Collider>())
        if (c->entry_ && c->entry_->own && w.ShouldBePart(c)) w.Rehome(c->entry_);
    w.RefreshAttachments(b->GetSceneObject(), nullptr);
    w.MarkDirty(&be->obj);
    w.jointsDirty = true;
}

// Saves the velocities, frees the joints, takes the body out of the world, finds new homes for its
// parts and only then destroys the entry. That order matters, since each stage still reads what a
// later one discards.
void PhysicsWorld::Remove(RigidBody* b) {
    Impl& w = *impl_;
    BodyEntry* be = b->entry_;
    if (!be) return;
    // A body's Bullet state may lag behind, so it is updated before its velocities are read.
    Impl::BringBulletUpToDate(be);
    b->velocity_ = V(be->rb->getLinearVelocity());
    b->angularVelocity_ = V(be->rb->getAngularVelocity());
    // Cleared before the parts are attached again; otherwise they could find their way back to the
    // body that is leaving.
    b->entry_ = nullptr;
    for (auto& j : w.joints)
        if (j->a == be || j->b == be) {
            // A constraint must not outlive a body it refers to. The joint itself stays registered
            // and is marked dirty so that it is looked at again.
            w.RemoveConstraint(j.get());
            j->dirty = true;
        }
    w.jointsDirty = true;
    w.RemoveFromWorld(&be->obj);
    // An object left in the dirty list would be a dangling pointer once the entry is erased.
    w.Unmark(&be->obj);
    // Its parts now stand alone (or join a body further up).
    auto parts = be->obj.parts;
    for (ColliderEntry* e : parts) {
        // The old home and child number refer to the compound being taken apart, so both are
        // cleared before Attach chooses a new place. The loop runs over a copy, which attaching
        // cannot disturb.
        e->home = nullptr;
        e->child = -1;
        e->shapeDirty = true;
        w.Attach(e);
    }
    be->obj.parts.clear();
    w.RefreshAttachments(b->GetSceneObject(), be);
    // Destroys the entry and the Bullet body it owns, so `be` must not be used after this.
    std::erase_if(w.bodies, [be](const std::unique_ptr<BodyEntry>& x) { return x.get() == be; });
}

void PhysicsWorld::Changed(RigidBody* b) {
    Impl& w = *impl_;
    BodyEntry* be = b->entry_;
    if (!be) return;
    // The parts' shapes are redone along with the body, not just its own settings.
    for (ColliderEntry* e : be->obj.parts) e->shapeDirty = true;
    w.MarkDirty(&be->obj);
}

void PhysicsWorld::Add(FixedJoint* j) {
    Impl& w = *impl_;
    if (j->entry_) return;
    auto entry = std::make_unique<JointEntry>();
    entry->joint = j;
    j->entry_ = entry.get();
    w.joints.push_back(std::move(entry));
    w.jointsDirty = true;
}

void PhysicsWorld::Remove(FixedJoint* j) {
    Impl& w = *impl_;
    JointEntry* je = j->entry_;
    if (!je) return;
    j->entry_ = nullptr;
    // The constraint leaves Bullet's world before the entry that holds it is destroyed.
    w.RemoveConstraint(je);
    std::erase_if(w.joints, [je](const std::unique_ptr<JointEntry>& x) { return x.get() == je; });
}

void PhysicsWorld::Changed(FixedJoint* j) {
    if (!j->entry_) return;
    j->entry_->dirty = true;
    impl_->jointsDirty = true;
}

bool PhysicsWorld::IsConnected(const FixedJoint* j) const {
    // A joint added or changed since the last step may not have its constraint yet, so pending
    // work is done before answering.
    impl_->Flush();
    return j->entry_ && j->entry_->constraint;
}

// ================================================================ bodies

Vector3 PhysicsWorld::GetVelocity(const RigidBody* b) const {
    Impl::BringBulletUpToDate(b->entry_);
    // An unregistered body answers with the velocity stored in the component.
    return b->entry_ ? V(b->entry_->rb->getLinearVelocity()) : b->velocity_;
}

void PhysicsWorld::SetVelocity(RigidBody* b, Vector3 v) {
    BodyEntry* be = b->entry_;
    if (!be || b->IsKinematic()) return;
    // Computed afresh because the constraints may have changed since the last step. Multiplying by
    // them drops motion along frozen axes.
    Impl::Factors(b->Constraints(), be->linearFactor, be->angularFactor);
    be->rb->setLinearVelocity(Bt(v) * be->linearFactor);
    // A move under way hands back the new velocity after its step.
    if (be->restoreVelocity) be->savedVelocity = Bt(v);
}

Vector3 PhysicsWorld::GetAngularVelocity(const RigidBody* b) const {
    Impl::BringBulletUpToDate(b->entry_);
    return b->entry_ ? V(b->entry_->rb->getAngularVelocity()) : b->angularVelocity_;
}

void PhysicsWorld::SetAngularVelocity(RigidBody* b, Vector3 w) {
    BodyEntry* be = b->entry_;
    if (!be || b->IsKinematic()) return;
    Impl::Factors(b->Constraints(), be->linearFactor, be->angularFactor);
    be->rb->setAngularVelocity(Bt(w) * be->angularFactor);
}

void PhysicsWorld::AddForce(RigidBody* b, Vector3 f, bool impulse) {
    BodyEntry* be = b->entry_;
    if (!be || b->IsKinematic()) return;
    // An impulse changes the velocity at once; a force is summed up by Bullet and takes effect in
    // the next step.
    if (impulse)
        be->rb->applyCentralImpulse(Bt(f));
    else
        be->rb->applyCentralForce(Bt(f));
}

void PhysicsWorld::MovePosition(RigidBody* b, Vector3 p) {
    if (!b->entry_) return;
    // Only notes the target, which the next step carries out. Several calls before that step leave
    // just the last one.
    b->entry_->hasMovePos = true;
    b->entry_->movePos = p;
}

void PhysicsWorld::MoveRotation(RigidBody* b, Quaternion q) {
    if (!b->entry_) return;
    b->entry_->hasMoveRot = true;
    // Normalized here so that the step can use it as a pure rotation.
    b->entry_->moveRot = q.Normalized();
}

void PhysicsWorld::Teleport(RigidBody* b) {
    BodyEntry* be = b->entry_;
    if (!be) return;
    Transform* t = b->GetTransform();
    btTransform pose = Pose(t->Position(), t->Rotation());
    be->rb->setWorldTransform(pose);
    // Bullet keeps a second pose for interpolation; setting both leaves no trace of the old place.
    be->rb->setInterpolationWorldTransform(pose);
    be->posePos = t->Position();
    be->poseRot = t->Rotation();
    // Records the pose as already exchanged with the scene, so that the next step does not take
    // the teleport for a fresh move by code.
    be->syncedPos = t->Position();
    be->syncedRot = t->Rotation();
    if (be->obj.inWorld) {
        // Colliders and broadphase box follow at once, so a query made before the next step finds
        // the body at its new place.
        impl_->PlaceColliders(be, true, true);
        if (be->obj.dynamic)
            impl_->bullet.world.updateSingleAabb(be->rb);
        else
            impl_->PlaceBodyBox(be);
    }
}

Vector3 PhysicsWorld::BodyPosition(const RigidBody* b) const {
    if (!b->entry_ || !b->entry_->obj.inWorld) return b->GetTransform()->Position();
    const BodyEntry* be = b->entry_;
    // Bullet moves dynamic bodies, so its pose is the current one. For the others it may lag, and
    // posePos is the one to trust.
    return be->obj.dynamic ? V(be->rb->getWorldTransform().getOrigin()) : be->posePos;
}

Quaternion PhysicsWorld::BodyRotation(const RigidBody* b) const {
    if (!b->entry_ || !b->entry_->obj.inWorld) return b->GetTransform()->Rotation();
    const BodyEntry* be = b->entry_;
    return be->obj.dynamic ? Q(be->rb->getWorldTransform().getRotation()) : be->poseRot;
}

// ================================================================ stepping

void PhysicsWorld::PhysicsStep(float dt) {
    Impl& w = *impl_;
    // Without time there is nothing to integrate, so neither moves nor trigger events are
    // processed.
    if (dt <= 0) return;
    // Scene -> Bullet: what code moved since the last step, then the bodies' moves of this step.
    w.SyncOwnColliders(false);
    w.SyncBodiesFromScene(dt);
    for (auto& j : w.joints) {
        if (!j->constraint) continue;
        // The solver reads both bodies of a joint.
        Impl::BringBulletUpToDate(j->a);
        Impl::BringBulletUpToDate(j->b);
        // Bullet compares impulses, not forces, so the limit is scaled by the step: a break force
        // of 500 at 0.02 seconds gives 10. An infinite force leaves the threshold untouched.
        if (std::isfinite(j->joint->BreakForce()))
            j->constraint->setBreakingImpulseThreshold(j->joint->BreakForce() * dt);
    }
    // With zero substeps Bullet advances by exactly dt in one go, and does not split or save up
    // time itself.
    w.bullet.world.stepSimulation(dt, 0, dt);
    // Bullet -> scene, then the colliders that ride on moved bodies.
    w.SyncBodiesToScene();
    w.SyncOwnColliders(true);
    w.Flush();
    // Runs after the solver, which is what finds out that a joint was overloaded.
    w.BreakJoints();
    // Comes last so that the records show where this step has put every collider.
    w.TriggerPass();
}

}  // namespace Platform
