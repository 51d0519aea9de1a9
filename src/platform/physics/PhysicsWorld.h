#pragma once
// The physics world: Bullet behind the physics components. Its parts, each in files of its own,
// are listed in PhysicsWorldImpl.h (records, pair search, exact tests, delivery, the Bullet
// adapter, building, body sync, riders, queries); PhysicsWorld.cpp coordinates them.
//
// Bullet holds what the solver, rays and sweeps need: bodies (with the colliders on their own
// objects as parts), colliders without a body, character controllers. Trigger volumes are not in
// it: the trigger pass keeps a record (box and world-space shape) of every collider and, from step
// to step, a pair cache of the candidate pairs: those whose fat boxes (stretched ahead along their
// movement) meet over x and z. Only moved proxies (records that left their fat box, or were written
// anew) find their pairs again, on a grid kept between steps. Each step every pair of the cache has
// its boxes, then its shapes tested exactly (spheres, capsules and boxes by hand, anything else
// through Bullet).
//
// Kinematic bodies keep their pose and move velocities in the world's own entry; Bullet's copy
// is brought up to date only when Bullet is about to read it (a contact pair with a dynamic body,
// a ray or sweep reaching the body, a joint). Trigger volumes on a body's object, or on a direct
// child whose local values stay as they are, ride on the body: the body's pass places them from
// its own pose, and the child's transform tells the world (TransformWatcher) when its local values
// change, which sends the volume back to following its transform.
//
// Trigger rule. A pair of colliders reports when at least one of the two is a trigger volume and
// at least one belongs to a rigid body (on its own object or an ancestor) or is a character
// controller. Two colliders of the same body never pair, nor do colliders on layers that ignore
// each other (Physics::IgnoreLayerCollision). A pair touches when the shapes overlap or touch
// (not just their boxes), at the poses after the step. Enter, stay and exit go to every enabled
// ITriggerListener component on the scene object of each trigger collider of the pair (the
// object of a collider that is not a trigger hears nothing), with the other collider:
//   - enter in the step in which the pair starts touching;
//   - stay once in every later step while it keeps touching;
//   - exit in the step in which it stops touching, or at once when either collider is disabled,
//     destroyed or its object deactivated (listeners that are going away with it hear nothing);
//   - a pair whose trigger sides change (a collider becomes or stops being a trigger) leaves and,
//     if it still reports, enters again in the same step.
// Events of a step are delivered after the whole step, pair by pair in a fixed order, so runs are
// deterministic. Listeners may destroy, deactivate or create colliders while they are called; an
// event for a collider that has gone meanwhile is not delivered.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

namespace Platform {

class Collider;
class RigidBody;
class FixedJoint;

// One per run, created by whoever runs the game (Application, tests) after the engine and
// destroyed before it; it adds itself to the engine's systems and steps in the physics phase at
// the engine's step length. Components that exist when it is created join it; when it goes, they
// fall back to plain data.
class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of this run, or nullptr.
    static PhysicsWorld* Current();

    Vector3 Gravity() const;
    void SetGravity(Vector3 g);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // One simulation step of `stepSeconds`, then the trigger events (see the rule above).
    void PhysicsStep(float stepSeconds) override;

    // ---- queries (Physics forwards here)
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RaycastHit& hit);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask, bool includeTriggers);

    // ---- numbers for tests and benchmarks
    int ColliderCount() const;
    int BodyCount() const;
    int TouchingPairCount() const;  // trigger pairs touching after the last step

    // ---- used by the physics components
    void Add(Collider* c);
    void Remove(Collider* c);
    void Changed(Collider* c);
    // What the listeners on `o` hear may have changed (TriggerEventSender calls it).
    void ListenersChanged(SceneObject* o);
    void Add(RigidBody* b);
    void Remove(RigidBody* b);
    void Changed(RigidBody* b);
    void Add(FixedJoint* j);
    void Remove(FixedJoint* j);
    void Changed(FixedJoint* j);
    bool IsConnected(const FixedJoint* j) const;
    Vector3 GetVelocity(const RigidBody* b) const;
    void SetVelocity(RigidBody* b, Vector3 v);
    Vector3 GetAngularVelocity(const RigidBody* b) const;
    void SetAngularVelocity(RigidBody* b, Vector3 w);
    void AddForce(RigidBody* b, Vector3 f, bool impulse);
    void MovePosition(RigidBody* b, Vector3 p);
    void MoveRotation(RigidBody* b, Quaternion q);
    void Teleport(RigidBody* b);  // the transform was set by the body's own setters
    Vector3 BodyPosition(const RigidBody* b) const;
    Quaternion BodyRotation(const RigidBody* b) const;
    CollisionFlags MoveCharacter(CharacterController* cc, Vector3 motion);

    struct Impl;

private:
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Platform
