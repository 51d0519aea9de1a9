#include "platform/PlatformTypes.h"

#include "platform/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriggerEventSender.h"

namespace Platform {

void PlatformTypes::RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    [[maybe_unused]] TypeRegistry& r = TypeRegistry::Get();
    // Platform component types register here, one line each.
    RigidBody::Register(r);
    BoxCollider::Register(r);
    SphereCollider::Register(r);
    CapsuleCollider::Register(r);
    MeshCollider::Register(r);
    CharacterController::Register(r);
    FixedJoint::Register(r);
    TriggerEventSender::Register(r);
}

}  // namespace Platform
