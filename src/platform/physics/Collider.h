#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Bounds.h"

namespace Platform {

class RigidBody;
class PhysicsWorld;
namespace PhysicsDetail {
struct ColliderEntry;
}

// A collider's shape in its object's own space, before the object's world scale is applied.
struct ColliderShape {
    enum class Type { Box, Sphere, Capsule, Mesh, ConvexMesh };
    Type type = Type::Box;
    Vector3 center;         // offset from the object's origin, in the object's axes
    Vector3 size{1, 1, 1};  // box
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule: end to end, caps included
    int axis = 1;           // capsule: 0 = x, 1 = y, 2 = z (object axes)
    bool upright = false;   // the capsule ignores the object's rotation (character controllers)
    const std::vector<Vector3>* vertices = nullptr;  // meshes, object space
    const std::vector<int>* indices = nullptr;       // meshes: three per triangle
};

// Base of every collider. An enabled collider on an active object takes part in the physics world
// (PhysicsWorld::Current()) from OnEnable to OnDisable; with no world it is plain data and its
// bounds still work. A collider follows its transform, including the world scale, at every physics
// step: a collider on the same object as a rigid body is part of that body; any other collider
// is placed where its transform is (a static one that moves is treated as kinematic: it pushes
// bodies but is not pushed). Changes of shape fields take effect at the next physics step or query.
class Collider : public Component {
public:
    bool IsTrigger() const { return isTrigger_; }
    // Character controllers are never trigger volumes; for them this does nothing.
    void SetTrigger(bool trigger);

    // The world-space box around the collider as its transform is now (computed from the fields
    // and the transform, not from the simulation, so it is current even between steps).
    Bounds WorldBounds() const;
    // The enabled rigid body this collider belongs to: on its own object or the nearest ancestor
    // that has one; nullptr when none.
    RigidBody* AttachedRigidBody() const;

    virtual ColliderShape Shape() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Tells the world that the shape fields changed.
    void ShapeChanged();
    virtual bool CanBeTrigger() const { return true; }

    bool isTrigger_ = false;

private:
    friend class PhysicsWorld;
    PhysicsDetail::ColliderEntry* entry_ = nullptr;  // owned by the world; nullptr when not in one
};

// The collider's centre in world space: the object's pose applied to the (scaled) centre offset.
Vector3 ColliderWorldCenter(const Transform& t, const ColliderShape& s);

}  // namespace Platform
