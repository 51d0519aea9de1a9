#pragma once
#include "platform/core/DataAsset.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// A boat's numbers (a data asset). Shared and read-only; every Boat works on a private copy made
// on creation, which the player's upgrades change.
class BoatData : public Platform::DataAsset {
public:
    float FishingRadius = 10.0f;  // world units: the crew's fishing circle
    int FishingPower = 1;         // damage per second of each fisherman; the power a fish requires
    float Speed = 5.0f;           // top speed, world units per second
    int CargoCapacity = 20;       // number of containers in the towed chain
    // The most containers a chain ever has, whatever the data or an upgrade says: each is a
    // jointed body, and hundreds of them stall the frame.
    static constexpr int kMaxCargoCapacity = 100;
    float RotateSpeed = 5.0f;           // chord length turned per second (see Boat::RotateToDirection)
    float acceleratingDuration = 2.0f;  // seconds from standstill to top speed, and back

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
