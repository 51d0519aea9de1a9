// Homes, shapes, bodies and joints made from the components' fields: which home each collider
// lives in (a part of the body on its object, or a home of its own), and the Bullet objects built
// for them when they are marked dirty, at the next Flush.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"

namespace Platform {

using namespace PhysicsDetail;

namespace {
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
}  // namespace

// ---------------------------------------------------------------- shapes

void PhysicsWorld::Impl::BuildShape(ColliderEntry* e, Vector3 scale, bool forDynamic) {
    ColliderShape s = e->collider->Shape();
    Vector3 a = Abs(scale);
    e->upright = s.upright;
    e->centerScaled = Vector3::Scale(s.center, scale);
    e->shape.reset();
    e->mesh.reset();
    e->kind = kShapeOther;
    const float tiny = 1e-4f;
    switch (s.type) {
        case ColliderShape::Type::Box: {
            Vector3 half = Abs(Vector3::Scale(s.size, a)) * 0.5f;
            half = Vector3::Max(half, Vector3(tiny, tiny, tiny));
            e->shape = std::make_unique<btBoxShape>(Bt(half));
            e->kind = kShapeBox;
            e->half = half;
            break;
        }
        case ColliderShape::Type::Sphere: {
            float r = std::fabs(s.radius) * std::max({a.x, a.y, a.z});
            e->shape = std::make_unique<btSphereShape>(std::max(r, tiny));
            e->kind = kShapeSphere;
            e->radius = std::max(r, tiny);
            break;
        }
        case ColliderShape::Type::Capsule: {
            int axis = s.upright ? 1 : std::clamp(s.axis, 0, 2);
            float along = axis == 0 ? a.x : axis == 1 ? a.y : a.z;
            float across = axis == 0   ? std::max(a.y, a.z)
                           : axis == 1 ? std::max(a.x, a.z)
                                       : std::max(a.x, a.y);
            float r = std::max(std::fabs(s.radius) * across, tiny);
            float cylinder = std::max(0.0f, std::fabs(s.height) * along - 2.0f * r);
            if (axis == 0)
                e->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1)
                e->shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                e->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            e->kind = kShapeCapsule;
            e->radius = r;
            e->halfHeight = cylinder * 0.5f;
            e->upAxis = axis;
            break;
        }
        case ColliderShape::Type::Mesh:
        case ColliderShape::Type::ConvexMesh: {
            static const std::vector<Vector3> kNoVertices;
            static const std::vector<int> kNoIndices;
            const auto& verts = s.vertices ? *s.vertices : kNoVertices;
            const auto& idx = s.indices ? *s.indices : kNoIndices;
            bool convex = s.type == ColliderShape::Type::ConvexMesh || forDynamic;
            if (convex) {
                if (verts.empty()) {
                    e->shape = std::make_unique<btEmptyShape>();
                    break;
                }
                auto hull = std::make_unique<btConvexHullShape>();
                for (const Vector3& v : verts) hull->addPoint(Bt(Vector3::Scale(v, scale)), false);
                hull->recalcLocalAabb();
                hull->setMargin(0.01f);
                e->shape = std::move(hull);
                break;
            }
            auto mesh = std::make_unique<btTriangleMesh>();
            int n = static_cast<int>(verts.size());
            int skipped = 0;
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                int i0 = idx[i], i1 = idx[i + 1], i2 = idx[i + 2];
                if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) {
                    ++skipped;
                    continue;
                }
                mesh->addTriangle(Bt(Vector3::Scale(verts[i0], scale)), Bt(Vector3::Scale(verts[i1], scale)),
                                  Bt(Vector3::Scale(verts[i2], scale)));
            }
            if (skipped > 0 || idx.size() % 3 != 0)
                Log::Warning(
                    "MeshCollider on '" + e->collider->GetSceneObject()->Name() +
                    "': indices that name no vertex, or a count not a multiple of three, were left out");
            if (mesh->getNumTriangles() == 0) {
                e->shape = std::make_unique<btEmptyShape>();
                break;
            }
            e->shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            e->mesh = std::move(mesh);
            break;
        }
    }
    e->builtForDynamic = forDynamic;
    e->shapeDirty = false;
}

// ---------------------------------------------------------------- homes

BodyEntry* PhysicsWorld::Impl::RegisteredBodyOn(const SceneObject* o) const {
    for (RigidBody* b : o->GetComponents<RigidBody>())
        if (b->entry_) return b->entry_;
    return nullptr;
}

BodyEntry* PhysicsWorld::Impl::FindAttachedBody(const Collider* c) const {
    for (const Transform* t = c->GetTransform(); t; t = t->Parent())
        if (BodyEntry* b = RegisteredBodyOn(t->GetSceneObject())) return b;
    return nullptr;
}

bool PhysicsWorld::Impl::ShouldBePart(const Collider* c) const {
    if (c->IsTrigger() || dynamic_cast<const CharacterController*>(c)) return false;
    return RegisteredBodyOn(c->GetSceneObject()) != nullptr;
}

void PhysicsWorld::Impl::MarkDirty(PhysObject* o) {
    if (o->dirty) return;
    o->dirty = true;
    if (o->single) {
        o->single->homeDirty = true;
        // Its placement may no longer be true: it follows its transform until rebuilt.
        if (o->single->ridesOn) Dismount(o->single);
    }
    dirty.push_back(o);
}

void PhysicsWorld::Impl::Unmark(PhysObject* o) {
    if (!o->dirty) return;
    o->dirty = false;
    if (o->single) o->single->homeDirty = false;
    std::erase(dirty, o);
}

void PhysicsWorld::Impl::ListOwn(ColliderEntry* e) {
    auto& list = e->trigger ? ownTriggers : ownSolids;
    e->ownSlot = static_cast<int>(list.size());
    list.push_back(e);
}

void PhysicsWorld::Impl::UnlistOwn(ColliderEntry* e) {
    if (e->ridesOn) {
        StopRiding(e);
        return;
    }
    if (e->ownSlot < 0) return;
    auto& list = e->own && e->own->trigger ? ownTriggers : ownSolids;
    ColliderEntry* last = list.back();
    list[static_cast<size_t>(e->ownSlot)] = last;
    last->ownSlot = e->ownSlot;
    list.pop_back();
    e->ownSlot = -1;
}

void PhysicsWorld::Impl::RemoveFromWorld(PhysObject* o) {
    if (o->body) DismountAll(o->body);
    if (o->built && o->trigger && !o->body) --triggerObjects;
    if (o->single) o->single->poseOnly = false;
    if (o->built && o->single) UnlistOwn(o->single);
    o->built = false;
    if (!o->inWorld) return;
    if (o->body)
        bullet.world.removeRigidBody(o->body->rb);
    else
        bullet.world.removeCollisionObject(o->co.get());
    o->inWorld = false;
}

// Takes the collider out of its home (no events).
void PhysicsWorld::Impl::Detach(ColliderEntry* e) {
    records.records[e->index].active = false;
    if (!e->home) return;
    if (e->own) {
        RemoveFromWorld(e->own.get());
        Unmark(e->own.get());
        e->own.reset();
    } else if (e->home->body) {
        // Out of the Bullet world until rebuilt: its compound still refers to this part's shape.
        RemoveFromWorld(e->home);
        std::erase(e->home->parts, e);
        PlaceParts(e->home->body);
        e->shapeDirty = true;
        MarkDirty(e->home);
    }
    e->home = nullptr;
    e->child = -1;
}

// Puts the collider in the home the rules give it now.
void PhysicsWorld::Impl::Attach(ColliderEntry* e) {
    if (ShouldBePart(e->collider)) {
        BodyEntry* b = RegisteredBodyOn(e->collider->GetSceneObject());
        e->home = &b->obj;
        b->obj.parts.push_back(e);
        // Parts are kept in component order, so compound child order is stable.
        auto& comps = b->body->GetSceneObject()->Components();
        auto rank = [&comps](const ColliderEntry* x) {
            for (size_t i = 0; i < comps.size(); ++i)
                if (comps[i].get() == x->collider) return i;
            return comps.size();
        };
        std::stable_sort(b->obj.parts.begin(), b->obj.parts.end(),
                         [&](const ColliderEntry* x, const ColliderEntry* y) { return rank(x) < rank(y); });
        e->shapeDirty = true;
        MarkDirty(&b->obj);
    } else {
        e->own = std::make_unique<PhysObject>();
        e->own->single = e;
        e->own->co = std::make_unique<btCollisionObject>();
        e->own->co->setUserPointer(e->own.get());
        e->home = e->own.get();
        e->shapeDirty = true;
        MarkDirty(e->home);
    }
}

void PhysicsWorld::Impl::Rehome(ColliderEntry* e) {
    Detach(e);
    Attach(e);
}

// Colliders in the subtree of `o` that stand alone may now belong to another body. `leaving`
// is a body going away: nothing may compare against it any more. Destroyed components are
// visited too (they are still registered until their own OnDisable).
void PhysicsWorld::Impl::RefreshAttachments(SceneObject* o, const BodyEntry* leaving) {
    for (const auto& comp : o->Components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        ColliderEntry* e = c ? c->entry_ : nullptr;
        if (!e || !e->own) continue;
        if (leaving && e->own->attached == leaving) {
            e->own->attached = nullptr;
            MarkDirty(e->own.get());
        } else if (!leaving && FindAttachedBody(c) != e->own->attached) {
            MarkDirty(e->own.get());
        }
    }
    for (Transform* child : o->GetTransform()->Children())
        RefreshAttachments(child->GetSceneObject(), leaving);
}

// ---------------------------------------------------------------- building

void PhysicsWorld::Impl::Rebuild(PhysObject* o) {
    o->dirty = false;
    if (o->single) o->single->homeDirty = false;
    RemoveFromWorld(o);
    if (o->body)
        RebuildBody(o->body);
    else
        RebuildOwn(o->single);
}

void PhysicsWorld::Impl::RebuildOwn(ColliderEntry* e) {
    PhysObject* o = e->own.get();
    Collider* c = e->collider;
    Transform* t = c->GetTransform();
    e->scale = t->LossyScale();
    e->stampSeen = 0;
    BuildShape(e, e->scale, false);
    e->trigger = c->IsTrigger();
    e->parentSeen = t->Parent();
    o->trigger = e->trigger;
    o->character = dynamic_cast<CharacterController*>(c) != nullptr;
    o->attached = FindAttachedBody(c);
    o->reports = o->attached != nullptr || o->character;
    o->dynamic = false;
    o->sceneObject = c->GetSceneObject();
    e->layer = LayerIndex(o->sceneObject->Layer());
    btCollisionObject* co = o->co.get();
    co->setCollisionShape(e->shape.get());
    int collisionFlags =
        o->character ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (o->trigger) collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co->setCollisionFlags(collisionFlags);
    PlaceOwn(e, t->Position(), t->Rotation(), false);
    o->built = true;
    e->poseOnly = o->trigger;
    ListOwn(e);
    if (o->trigger) {
        // Trigger volumes stay out of the Bullet world: rays, sweeps and the solver ignore
        // them anyway, and the trigger pass finds their pairs on its own grid.
        ++triggerObjects;
    } else {
        bullet.world.addCollisionObject(co, 0, o->attached ? o->attached->serial : 0);
        DynamicsWorld::Settle(co);
        // Not simulated: the world's own box refresh skips it (this class moves it and refreshes).
        co->forceActivationState(ISLAND_SLEEPING);
        o->inWorld = true;
    }
    UpdateRecord(e);
}

void PhysicsWorld::Impl::RebuildBody(BodyEntry* b) {
    BringBulletUpToDate(b);  // a body turning dynamic starts from what it had as a kinematic one
    RigidBody* body = b->body;
    PhysObject& o = b->obj;
    Transform* t = body->GetTransform();
    Vector3 scale = t->LossyScale();
    bool dynamicBody = !body->IsKinematic();
    for (ColliderEntry* e : o.parts)
        if (e->shapeDirty || e->builtForDynamic != dynamicBody || !(e->scale == scale)) {
            e->scale = scale;
            BuildShape(e, scale, dynamicBody);
            e->trigger = false;
        }
    for (ColliderEntry* e : o.parts) e->layer = LayerIndex(body->GetSceneObject()->Layer());
    // The shape: a single centred part is used as it is; anything else goes in a compound.
    btCollisionShape* shape = &bullet.emptyShape;
    o.compound.reset();
    bool direct = o.parts.size() == 1 && o.parts[0]->centerScaled == Vector3::Zero();
    if (direct) {
        shape = o.parts[0]->shape.get();
        o.parts[0]->child = -1;
    } else if (!o.parts.empty()) {
        o.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(o.parts.size()));
        for (size_t i = 0; i < o.parts.size(); ++i) {
            ColliderEntry* e = o.parts[i];
            o.compound->addChildShape(Pose(e->centerScaled, Quaternion::Identity()), e->shape.get());
            e->child = static_cast<int>(i);
        }
        shape = o.compound.get();
    }
    btRigidBody* rb = b->rb;
    rb->setCollisionShape(shape);
    if (dynamicBody) {
        float mass = std::max(body->Mass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (shape != &bullet.emptyShape) shape->calculateLocalInertia(mass, inertia);
        if (inertia.isZero()) inertia = btVector3(mass, mass, mass) * 0.4f;
        rb->setMassProps(mass, inertia);
        rb->setCollisionFlags(rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                          btCollisionObject::CF_STATIC_OBJECT));
    } else {
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    rb->updateInertiaTensor();
    rb->setDamping(0, 0);  // drag is applied by this class, with the documented formula
    Factors(body->Constraints(), b->linearFactor, b->angularFactor);
    rb->setLinearFactor(b->linearFactor);
    rb->setAngularFactor(b->angularFactor);
    rb->setFlags(body->UseGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
    btTransform pose = Pose(t->Position(), t->Rotation());
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    b->posePos = t->Position();
    b->poseRot = t->Rotation();
    b->syncedPos = t->Position();
    b->syncedRot = t->Rotation();
    b->syncedScale = scale;
    o.dynamic = dynamicBody;
    o.trigger = false;
    o.character = false;
    o.reports = true;
    o.attached = b;
    o.sceneObject = body->GetSceneObject();
    if (dynamicBody) {
        bullet.world.addRigidBody(rb, kProxyDynamic, b->serial);
    } else {
        // Added as a static body and made kinematic after: the world then keeps it out of its
        // list of moving bodies, whose passes (gravity, integration, activation, motion states)
        // have nothing to do for a body this class moves. The solver still takes its velocity.
        int flags = rb->getCollisionFlags();
        rb->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        bullet.world.addRigidBody(rb, 0, b->serial);
        rb->setCollisionFlags(flags);
        DynamicsWorld::Settle(rb);
    }
    // addRigidBody gives every body the world's gravity.
    rb->setGravity(body->UseGravity() ? Bt(gravity) : btVector3(0, 0, 0));
    // Dynamic bodies never sleep. Kinematic ones are moved by this class (pose, velocity and
    // broadphase box), so the world's own passes over active objects may skip them.
    rb->forceActivationState(dynamicBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (!dynamicBody) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        b->linear = b->angular = Vector3::Zero();
    }
    o.inWorld = true;
    o.built = true;
    b->fatValid = false;  // addRigidBody gave it the exact box
    for (ColliderEntry* e : o.parts) UpdateRecord(e);
    PlaceParts(b);
    jointsDirty = true;
}

void PhysicsWorld::Impl::RemoveConstraint(JointEntry* j) {
    if (!j->constraint) return;
    bullet.world.removeConstraint(j->constraint.get());
    j->constraint.reset();
    j->a = j->b = nullptr;
}

void PhysicsWorld::Impl::RebuildJoints() {
    jointsDirty = false;
    for (auto& jp : joints) {
        JointEntry* j = jp.get();
        FixedJoint* fj = j->joint;
        BodyEntry* a = RegisteredBodyOn(fj->GetSceneObject());
        RigidBody* connected = fj->connectedBody_.Get();
        bool wantsWorld = fj->connectedBody_.Id().generation == 0;
        BodyEntry* b = connected ? connected->entry_ : nullptr;
        bool possible = a && a->obj.inWorld && (wantsWorld || (b && b->obj.inWorld)) && a != b;
        if (j->constraint && (j->dirty || !possible || j->a != a || j->b != b)) RemoveConstraint(j);
        j->dirty = false;
        if (j->constraint || !possible) continue;
        BringBulletUpToDate(a);
        BringBulletUpToDate(b);
        const btTransform& ta = a->rb->getWorldTransform();
        btTransform frameA = btTransform::getIdentity();
        btRigidBody& rbB = b ? *b->rb : btTypedConstraint::getFixedBody();
        btTransform frameB = b ? b->rb->getWorldTransform().inverse() * ta : ta;
        j->constraint = std::make_unique<btFixedConstraint>(*a->rb, rbB, frameA, frameB);
        // Correct most of a step's drift at once: a towed chain whose head turns by having its
        // rotation set would otherwise trail and sag.
        for (int axis = 0; axis < 6; ++axis) {
            j->constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
            j->constraint->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
        }
        if (std::isfinite(fj->BreakForce()))
            j->constraint->setBreakingImpulseThreshold(fj->BreakForce() * Time::FixedDeltaTime());
        bullet.world.addConstraint(j->constraint.get(), true);
        j->a = a;
        j->b = b;
    }
}

void PhysicsWorld::Impl::Flush() {
    while (!dirty.empty()) {
        auto list = std::move(dirty);
        dirty.clear();
        for (PhysObject* o : list)
            if (o->dirty) Rebuild(o);
    }
    if (jointsDirty) RebuildJoints();
}

}  // namespace Platform
