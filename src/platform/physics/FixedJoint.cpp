/*
 * Registers a joint with the current physics world while it is enabled and passes on changes to
 * its connected body or break force.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace Platform {

void FixedJoint::Register(TypeRegistry& r) {
    r.AddComponent<FixedJoint>("FixedJoint")
        .Field("connectedBody", &FixedJoint::connectedBody_)
        .Field("breakForce", &FixedJoint::breakForce_);
}

void FixedJoint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(this);
}

void FixedJoint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Remove(this);
}

void FixedJoint::Changed() {
    // Before the joint has an entry, the setters just store their values.
    if (entry_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Changed(this);
}

void FixedJoint::SetConnectedBody(RigidBody* body) {
    connectedBody_ = body;
    Changed();
}

void FixedJoint::SetBreakForce(float newtons) {
    breakForce_ = newtons;
    Changed();
}

bool FixedJoint::IsConnected() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    // The entry alone does not mean the bodies are held, so the world has the last word.
    return w && entry_ && w->IsConnected(this);
}

}  // namespace Platform
