#pragma once
#include "economy/Building.h"
#include "platform/StaticEvent.h"

namespace Platform {
class SceneObject;
}

namespace Corvale::Brinholt {

// A stall that produces fish by itself and hands them to the player's boat inside its circle.
class IdleFishStall : public Building {
public:
    // Asks the player's boat to take this fish into its cargo.
    static inline Platform::StaticEvent<Platform::SceneObject*> OnMustCollectFish;
};

}  // namespace Corvale::Brinholt
