/*
 * Holds a body's authored settings and passes changes, velocities, forces and moves to the running
 * physics world. Most calls take one of two paths: while the body has an entry in the world, the
 * world answers or acts; otherwise the component's own fields or its transform do. Enabling asks
 * the current world to add the body and disabling asks it to remove it, so the same calls work
 * with or without a world. Setters store the new value before they notify the world.
 */
#include "platform/physics/RigidBody.h"

#include <cassert>

#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsEntries.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

// Combines the listed names by OR, so order and duplicates don't matter and an empty list freezes
// nothing. For example, FreezeRotationX (16) with FreezeRotationZ (64) gives 80. The result goes
// to `out` only after the loop over the whole list.
void FieldCodec<RigidBodyConstraints>::Read(const nlohmann::json& j, RigidBodyConstraints& out,
                                            LoadContext& ctx) {
    using C = RigidBodyConstraints;
    static const std::map<std::string, int> names{
        {"None", C::None},
        {"FreezePositionX", C::FreezePositionX},
        {"FreezePositionY", C::FreezePositionY},
        {"FreezePositionZ", C::FreezePositionZ},
        {"FreezeRotationX", C::FreezeRotationX},
        {"FreezeRotationY", C::FreezeRotationY},
        {"FreezeRotationZ", C::FreezeRotationZ},
        {"FreezePosition", C::FreezePosition},
        {"FreezeRotation", C::FreezeRotation},
        {"FreezeAll", C::FreezeAll},
    };
    if (!Json::IsArray(j))
        ctx.Fail("expected a list of constraint names, such as [\"FreezeRotationX\", \"FreezeRotationZ\"]");
    int bits = 0;
    for (size_t i = 0; i < Json::Size(j); ++i) {
        const nlohmann::json& n = Json::At(j, i);
        auto it = Json::IsString(n) ? names.find(Json::String(n)) : names.end();
        if (it == names.end()) {
            std::string allowed;
            // The map is sorted by key, so the names are listed alphabetically, not in the order
            // written above.
            for (auto& [name, v] : names) allowed += (allowed.empty() ? "" : ", ") + name;
            ctx.Fail("unknown constraint; expected names from: " + allowed);
        }
        bits |= it->second;
    }
    out.bits = bits;
}

void RigidBody::Register(TypeRegistry& r) {
    r.AddComponent<RigidBody>("RigidBody")
        .Field("mass", &RigidBody::mass_, FieldRange{0.001, 100000})
        .Field("drag", &RigidBody::drag_, FieldRange{0, 1000})
        .Field("angularDrag", &RigidBody::angularDrag_, FieldRange{0, 1000})
        .Field("isKinematic", &RigidBody::isKinematic_)
        .Field("useGravity", &RigidBody::useGravity_)
        .Field("constraints", &RigidBody::constraints_);
}

void RigidBody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(this);
}

void RigidBody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Remove(this);
}

// Without an entry there is nothing in the world to update, and the new value simply stays in the
// field.
void RigidBody::Changed() {
    if (entry_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Changed(this);
}

void RigidBody::SetMass(float kg) {
    mass_ = kg;
    Changed();
}

void RigidBody::SetKinematic(bool kinematic) {
    // An unchanged value returns early, which spares the world a needless update.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    Changed();
}

void RigidBody::SetUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    Changed();
}

void RigidBody::SetConstraints(RigidBodyConstraints c) {
    constraints_ = c;
    Changed();
}

namespace {
// Zeroes the components whose flag is set: (3, 1, 2) with only fy set becomes (3, 0, 2).
Vector3 Masked(Vector3 v, bool fx, bool fy, bool fz) {
    return {fx ? 0 : v.x, fy ? 0 : v.y, fz ? 0 : v.z};
}
}  // namespace

// While the body is in the world, velocity_ is not consulted, since the simulation may have
// changed the velocity after it was last set here.
Vector3 RigidBody::Velocity() const {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && entry_) return w->GetVelocity(this);
    return velocity_;
}

void RigidBody::SetVelocity(Vector3 v) {
    using C = RigidBodyConstraints;
    if (isKinematic_) return;
    // Axes are tested one bit at a time, so the combined FreezePosition (2 | 4 | 8 = 14) freezes
    // all three. The world is given this masked value, not `v`.
    velocity_ = Masked(v, constraints_.Has(C::FreezePositionX), constraints_.Has(C::FreezePositionY),
                       constraints_.Has(C::FreezePositionZ));
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && entry_) w->SetVelocity(this, velocity_);
}

Vector3 RigidBody::AngularVelocity() const {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && entry_) return w->GetAngularVelocity(this);
    return angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vector3 radiansPerSecond) {
    using C = RigidBodyConstraints;
    if (isKinematic_) return;
    angularVelocity_ = Masked(radiansPerSecond, constraints_.Has(C::FreezeRotationX),
                              constraints_.Has(C::FreezeRotationY), constraints_.Has(C::FreezeRotationZ));
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && entry_) w->SetAngularVelocity(this, angularVelocity_);
}

// A force on a body without an entry is dropped, not saved for later.
void RigidBody::AddForce(Vector3 force) {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && entry_) w->AddForce(this, force, false);
}

void RigidBody::AddImpulse(Vector3 impulse) {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && entry_) w->AddForce(this, impulse, true);
}

Vector3 RigidBody::Position() const {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && entry_) return w->BodyPosition(this);
    return GetTransform()->Position();
}

Quaternion RigidBody::Rotation() const {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && entry_) return w->BodyRotation(this);
    return GetTransform()->Rotation();
}

void RigidBody::MovePosition(Vector3 p) {
    // PhysicsWorld::MovePosition without asking for the world: a body has an entry only while it
    // is in the one running world (the world clears its bodies' entries when it goes). A fish
    // moves every physics step.
    if (PhysicsDetail::BodyEntry* e = entry_) {
        assert(PhysicsWorld::Current() && "a body's entry belongs to the running world");
        // Only the target is recorded here; the pose stays as it is until the step. A second call
        // overwrites the first.
        e->hasMovePos = true;
        e->movePos = p;
    } else {
        // With no step to wait for, the transform jumps to the target at once.
        GetTransform()->SetPosition(p);
    }
}

void RigidBody::MoveRotation(Quaternion q) {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && entry_)
        w->MoveRotation(this, q);
    else
        GetTransform()->SetRotation(q);
}

// The transform is written first because Teleport receives no pose, only the body whose transform
// has already been set.
void RigidBody::SetPosition(Vector3 p) {
    GetTransform()->SetPosition(p);
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && entry_) w->Teleport(this);
}

void RigidBody::SetRotation(Quaternion q) {
    GetTransform()->SetRotation(q);
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && entry_) w->Teleport(this);
}

}  // namespace Platform
