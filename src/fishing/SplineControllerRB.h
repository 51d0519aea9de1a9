#pragma once
#include "platform/Component.h"
#include "platform/Vector3.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// Moves the fish's body along a spline path at a constant speed, looping back to the start.
class SplineControllerRB : public Platform::Component {
public:
    float Speed = 0.0f;     // world units per second; set from the fish's kind
    float Distance = 0.0f;  // world units along the path
    Platform::Vector3 Offset;

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
