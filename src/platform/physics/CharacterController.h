#pragma once
#include "platform/physics/Collider.h"

namespace Platform {

class TypeRegistry;

// Bits of what the last Move touched.
enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

// A walking character's collider: an upright capsule (`center`, `radius`, `height`; the object's
// rotation does not tilt it) moved only by Move, never by the simulation. It is not pushed by
// bodies and does not push them; it stops at other (non-trigger) colliders and slides along them.
// For the trigger rule it counts like a collider with a rigid body.
// Authored fields: center, radius, height, slopeLimit (degrees: steeper surfaces are walls),
// stepOffset (steps up to this height are climbed while grounded), skinWidth (the gap kept to
// surfaces), minMoveDistance (shorter moves are ignored).
class CharacterController final : public Collider {
public:
    static void Register(TypeRegistry& r);

    // Moves by `motion` (world units, this step's displacement; gravity is the caller's), sliding
    // along walls and floors; updates the transform and returns what was touched. Without a
    // physics world the transform moves freely and nothing is touched.
    CollisionFlags Move(Vector3 motion);
    // Touched something below during the last Move.
    bool IsGrounded() const { return (flags_ & CollisionBelow) != 0; }
    CollisionFlags Flags() const { return flags_; }
    // Displacement of the last Move divided by the clock's delta at that moment (units/s).
    Vector3 Velocity() const { return velocity_; }

    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c);
    float Radius() const { return radius_; }
    void SetRadius(float r);
    float Height() const { return height_; }
    void SetHeight(float h);
    float SlopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    float StepOffset() const { return stepOffset_; }
    void SetStepOffset(float h) { stepOffset_ = h; }
    float SkinWidth() const { return skinWidth_; }
    void SetSkinWidth(float w) { skinWidth_ = w; }
    float MinMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float d) { minMoveDistance_ = d; }

    ColliderShape Shape() const override;

protected:
    bool CanBeTrigger() const override { return false; }

private:
    friend class PhysicsWorld;
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    CollisionFlags flags_ = CollisionNone;
    Vector3 velocity_;
};

}  // namespace Platform
