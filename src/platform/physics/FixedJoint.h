#pragma once
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {

class TypeRegistry;
class RigidBody;
class PhysicsWorld;
namespace PhysicsDetail {
struct JointEntry;
}

// Holds the rigid body on its own object to `connectedBody` (or to the world, when that is empty)
// in the relative pose the two have at the moment the joint is made: when it is enabled, when the
// connected body is set, or when either body (re)enters the world. Jointed bodies do not collide
// with each other. A joint whose constraint needed more than `breakForce` (newtons) in a step breaks:
// the component is destroyed.
// Authored fields: connectedBody (path to an object with a rigid body), breakForce (default: unbreakable).
class FixedJoint final : public Component {
public:
    static void Register(TypeRegistry& r);

    RigidBody* ConnectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(RigidBody* body);
    float BreakForce() const { return breakForce_; }
    void SetBreakForce(float newtons);
    // Whether a constraint holds the bodies now (false without a world, without a body on this
    // object, or while the connected body is absent).
    bool IsConnected() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Changed();

    Ref<RigidBody> connectedBody_;
    float breakForce_ = std::numeric_limits<float>::infinity();
    PhysicsDetail::JointEntry* entry_ = nullptr;  // owned by the world
};

}  // namespace Platform
