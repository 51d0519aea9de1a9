/*
 * Hands a character's moves to the current physics world, or applies them straight to the
 * transform when there is none, and describes the character as a vertical capsule.
 */
#include "platform/physics/CharacterController.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

void CharacterController::Register(TypeRegistry& r) {
    r.AddComponent<CharacterController>("CharacterController")
        .Field("center", &CharacterController::center_)
        .Field("radius", &CharacterController::radius_)
        .Field("height", &CharacterController::height_)
        .Field("slopeLimit", &CharacterController::slopeLimit_)
        .Field("stepOffset", &CharacterController::stepOffset_)
        .Field("skinWidth", &CharacterController::skinWidth_)
        .Field("minMoveDistance", &CharacterController::minMoveDistance_);
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) return w->MoveCharacter(this, motion);
    GetTransform()->Translate(motion);
    // Clears what an earlier move touched, so IsGrounded gives false after a move without a world.
    flags_ = CollisionNone;
    return flags_;
}

// Centre, radius and height are part of Shape, so their setters notify the world; the limits set
// in the header are not and are just stored.
void CharacterController::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

void CharacterController::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CharacterController::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

ColliderShape CharacterController::Shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    s.axis = 1;
    // Makes WorldBounds and ColliderWorldCenter leave out the object's rotation.
    s.upright = true;
    return s;
}

}  // namespace Platform
