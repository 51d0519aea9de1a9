#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace Platform {

class TypeRegistry;
class PhysicsWorld;
namespace PhysicsDetail {
struct BodyEntry;
}

// Axes a rigid body may not move along or turn about (world axes). Authored as a list of names:
// "FreezePositionX", "FreezePositionY", "FreezePositionZ", "FreezeRotationX", "FreezeRotationY",
// "FreezeRotationZ", "FreezePosition", "FreezeRotation", "FreezeAll".
struct RigidBodyConstraints {
    enum Bits : int {
        None = 0,
        FreezePositionX = 1 << 1,
        FreezePositionY = 1 << 2,
        FreezePositionZ = 1 << 3,
        FreezeRotationX = 1 << 4,
        FreezeRotationY = 1 << 5,
        FreezeRotationZ = 1 << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
    int bits = None;
    constexpr bool Has(int b) const { return (bits & b) == b; }
    constexpr bool operator==(const RigidBodyConstraints&) const = default;
};

template <>
struct FieldCodec<RigidBodyConstraints> {
    static void Read(const nlohmann::json& j, RigidBodyConstraints& out, LoadContext& ctx);
};

// A body simulated by the physics world, with the colliders on its own object as its shape (a
// body without any collider still moves, under gravity and joints). Its origin is the object's
// origin (also its centre of mass). Each physics step the world writes the body's pose to the
// transform; a transform changed by other code between steps moves the body there (a teleport).
// A kinematic body is moved only by code (MovePosition, MoveRotation, the transform) and pushes
// dynamic bodies; it is not pushed.
//
// Units: mass in kilograms, velocity in world units per second, angular velocity in radians per
// second about world axes. Drag: each step the velocity is multiplied by clamp01(1 - drag * step);
// angularDrag likewise for the angular velocity.
// Authored fields: mass, drag, angularDrag, isKinematic, useGravity, constraints.
class RigidBody final : public Component {
public:
    static void Register(TypeRegistry& r);

    float Mass() const { return mass_; }
    void SetMass(float kg);
    float Drag() const { return drag_; }
    void SetDrag(float d) { drag_ = d; }
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d) { angularDrag_ = d; }
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    RigidBodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidBodyConstraints c);

    // Frozen axes read and write as zero. Setting them on a kinematic body has no effect: a
    // kinematic body's velocity is what its moves make of it.
    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);
    // A force (newtons) or an impulse (kg·units/s) at the centre of mass, applied in the next step.
    void AddForce(Vector3 force);
    void AddImpulse(Vector3 impulse);

    // The body's pose as simulated (the transform's between steps).
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Reach `p` during the coming physics step: a kinematic body moves there (and pushes what is in
    // the way); a dynamic body is given the velocity that takes it there in one step, and gets its
    // own velocity back after that step. The last call before the step wins.
    void MovePosition(Vector3 p);
    // Turn to `q` during the coming step: a kinematic body exactly; a dynamic body is given the
    // angular velocity that turns it there in one step (what resists, such as a towed chain, may
    // leave it a little short) and gets its own angular velocity back after that step.
    void MoveRotation(Quaternion q);
    // Place or turn the body now (body and transform), as a teleport.
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Changed();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    RigidBodyConstraints constraints_;
    // Kept while the body is not in a world (and copied back when it leaves one).
    Vector3 velocity_;
    Vector3 angularVelocity_;
    PhysicsDetail::BodyEntry* entry_ = nullptr;  // owned by the world
};

}  // namespace Platform
