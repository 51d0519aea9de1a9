#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/spline/SplinePath.h"

namespace Platform {
class RigidBody;
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// Moves the fish's body along a spline path at a constant speed, restarting at the path's start
// once it reaches the end. Runs every physics step, paused game or not; the fish enables and
// disables it as it flees and returns.
class SplineControllerRB : public Platform::Component {
public:
    float Speed = 0.0f;     // world units per second; set from the fish's kind on creation
    float Distance = 0.0f;  // world units along the path; authored start
    Platform::Ref<Platform::SplinePath> Path;
    Platform::Vector3 Offset;  // the body's constant offset from its path point, taken before the first frame

    // The point the body is moved to at `distance`: the path point plus Offset.
    Platform::Vector3 PointAt(float distance) const;
    // 0 at the start, 1 at the end; distances past the path's length count as its end.
    float RelativePosition(float distance) const;

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    Platform::Transform* self_ = nullptr;  // the object's own transform, for its whole life
    Platform::Ref<Platform::RigidBody> rb;
    // The piece of the path the fish swam on last step: a step rarely leaves it, so the path's
    // tables are seldom read.
    Platform::SplinePath::Cursor cursor_;
};

}  // namespace Corvale::Brinholt
