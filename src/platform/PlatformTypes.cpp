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
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraRig.h"
#include "platform/spline/SplinePath.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/ui/CanvasGroup.h"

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
    AnimationClip::Register(r);       // before the controller, whose states name clips
    AnimatorController::Register(r);
    Animator::Register(r);
    SplinePath::Register(r);
    CameraRig::Register(r);
    CameraBrain::Register(r);
    OnScreenJoystick::Register(r);
    CanvasGroup::Register(r);
}

}  // namespace Platform
