#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/physics/LayerMask.h"

namespace Platform {
class Animator;
class RigidBody;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// A walking character: every physics step it sets its body's velocity from the joystick's
// direction (joystick x along world x, joystick y along world z), stops in front of walls and
// turns its model to face where it walks. It sits on the character's model; the model's parent is
// the object moved as a whole (and carries `rigidBody`).
// Authored fields: speed, rigidBody, wallsLayer, wallDetectionRange.
class PlayerCharacterController final : public Platform::Component {
public:
    static void Register(Platform::TypeRegistry& r);

    // Asks every character to go back to where it started. Nothing in the game raises it.
    static inline Platform::StaticEvent<> onCharacterReset;

    // Tests may replace where the direction comes from (x right, y up the screen, length at most
    // 1); unset, it is the on-screen joystick's, through JoystickInputManager.
    static inline std::function<Platform::Vector2()> inputSource;

    // A stand-in for the movement particles until the renderer's particle system is wired: "set"
    // when it holds a function.
    std::function<void(bool emitting)> movementParticlesSetEmitting;

    // Handler of onCharacterReset: the parent back to its first position, the model to its first
    // rotation.
    void OnStartLevel();

    Platform::Vector3 OriginalPosition() const { return originalPosition; }
    Platform::Quaternion OriginalRotation() const { return originalRotation; }

    float speed = 2.0f;                            // world units per second
    Platform::Ref<Platform::RigidBody> rigidBody;  // the body whose velocity is set
    Platform::Ref<Platform::Animator> animator;    // may be empty: gets "Walk" and "MovementSpeed"
    Platform::LayerMask wallsLayer;                // layers that count as walls
    float wallDetectionRange = 0.3f;               // how far ahead a wall stops the character

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnPhysicsStep() override;

private:
    Platform::Transform* Mover() const;

    Platform::Vector3 originalPosition;
    Platform::Quaternion originalRotation;
};

}  // namespace Corvale::Brinholt
