#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace Platform {
class RigidBody;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

class Fish;
class SplineControllerRB;

// The fish's flight from the player's boat and its swim back to the point where it left its path.
// Disabled while the fish swims its path. It flees while the boat is inside the fish's detector
// and for 3 seconds after it left, then swims back at EscapeSpeed; the movement pauses with the
// game.
class FishEscape : public Platform::Component {
public:
    // The fish is back on its path (an instance callback; the fish's own Fish sets it).
    std::function<void()> OnReachedSpline;

    float EscapeTimer() const { return escapeTimer; }
    Platform::Vector3 SplinePos() const { return splinePos; }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

private:
    Platform::Ref<Fish> fish;
    Platform::Ref<Platform::RigidBody> rb;
    Platform::Vector3 splinePos;
    Platform::Ref<SplineControllerRB> splineController;
    float escapeTimer = 3.0f;
    bool mustSetSplinePos = false;
};

}  // namespace Corvale::Brinholt
