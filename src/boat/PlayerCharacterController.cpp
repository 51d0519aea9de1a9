/*
 * Walks a character by setting its body's velocity in each physics step, and can put it back where
 * it began. OnCreate stores the start pose and joins onCharacterReset, whose handler restores that
 * pose; OnDestroy leaves the event again. Position belongs to the object Mover picks while
 * rotation belongs to the model itself, so the two are saved and restored on different transforms.
 */
#include "boat/PlayerCharacterController.h"

#include "boat/JoystickInputManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace Corvale::Brinholt {

using Platform::Vector2;
using Platform::Vector3;

void PlayerCharacterController::Register(Platform::TypeRegistry& r) {
    r.AddComponent<PlayerCharacterController>("PlayerCharacterController")
        .Field("speed", &PlayerCharacterController::speed, Platform::FieldRange{0, 1000})
        .Field("rigidBody", &PlayerCharacterController::rigidBody)
        .Field("animator", &PlayerCharacterController::animator)
        .Field("wallsLayer", &PlayerCharacterController::wallsLayer)
        .Field("wallDetectionRange", &PlayerCharacterController::wallDetectionRange);
}

Platform::Transform* PlayerCharacterController::Mover() const {
    Platform::Transform* parent = GetTransform()->Parent();
    return parent ? parent : GetTransform();  // a model without a parent moves itself
}

void PlayerCharacterController::OnCreate() {
    originalPosition = Mover()->Position();
    originalRotation = GetTransform()->Rotation();
    onCharacterReset.Join<&PlayerCharacterController::OnStartLevel>(this);
}

void PlayerCharacterController::OnDestroy() {
    onCharacterReset.Leave<&PlayerCharacterController::OnStartLevel>(this);
}

void PlayerCharacterController::OnStartLevel() {
    Mover()->SetPosition(originalPosition);
    GetTransform()->SetRotation(originalRotation);
}

void PlayerCharacterController::OnPhysicsStep() {
    Platform::RigidBody* body = rigidBody.Get();
    if (!body) return;  // nothing to move
    Vector2 d = inputSource ? inputSource() : JoystickInputManager::GetInput();
    // Normalising makes a half-tilted stick walk at full speed: d (0.5, 0) with no vertical
    // velocity gives m (1, 0, 0), which at speed 2 is 2 units per second.
    Vector3 m = Vector3(d.x, body->Velocity().y, d.y).Normalized();
    Platform::RaycastHit hit;
    bool wall =
        Platform::Physics::Raycast(GetTransform()->Position(), m, wallDetectionRange, wallsLayer, hit);
    bool stopped = wall || d.SqrMagnitude() < 9.9999994e-11f;
    if (stopped) {
        if (Platform::Animator* a = animator.Get()) a->SetBool("Walk", false);
        body->SetVelocity(Vector3::Zero());
    } else {
        if (Platform::Animator* a = animator.Get()) {
            a->SetBool("Walk", true);
            a->SetFloat("MovementSpeed", m.Magnitude());
        }
        body->SetVelocity(m * speed);
        // Cleared after the velocity is set, which keeps its vertical part, and before the turn,
        // so the model stays upright. The dust test below then sees just the level part: d (1, 0)
        // with vertical velocity -1 leaves about 0.71, too little for dust.
        m.y = 0;
        GetTransform()->SetRotation(Platform::Quaternion::LookRotation(m, Vector3::Up()));
    }
    // Dust only while walking: a stopped character's m still holds its vertical velocity (noise
    // of a body resting on the ground, normalised to length 1) or the push against a wall.
    if (movementParticlesSetEmitting) movementParticlesSetEmitting(!stopped && m.Magnitude() > 0.8f);
}

}  // namespace Corvale::Brinholt
