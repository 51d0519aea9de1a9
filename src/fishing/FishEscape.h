#pragma once
#include <functional>

#include "platform/Component.h"
#include "platform/Vector3.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// The fish's flight from the player's boat and its swim back to the point where it left its path.
// Disabled while the fish swims its path.
class FishEscape : public Platform::Component {
public:
    // The fish is back on its path (an instance callback; the fish's own Fish sets it).
    std::function<void()> OnReachedSpline;

    float EscapeTimer() const { return escapeTimer; }

    static void Register(Platform::TypeRegistry& r);

private:
    Platform::Vector3 splinePos;
    float escapeTimer = 3.0f;
    bool mustSetSplinePos = false;
};

}  // namespace Corvale::Brinholt
