#pragma once
#include "economy/Building.h"
#include "platform/StaticEvent.h"

namespace Platform {
class Transform;
}

namespace Corvale::Brinholt {

// Where cargo is sold: the player's boat entering the stall's circle is offered a sale; the fish it
// hands over fly to the stall one by one and each pays its sell value on arrival.
class FishStall : public Building {
public:
    // The player's boat entered this stall's circle while not selling.
    static inline Platform::StaticEvent<FishStall*> OnTransactionProposal;
    // A sale run ended (list used up or the boat left).
    static inline Platform::StaticEvent<> OnTransactionEnd;
    // A fish leaves the cargo for the stall; raised while it is still a child of its container.
    static inline Platform::StaticEvent<Platform::Transform*> OnFishSold;
};

}  // namespace Corvale::Brinholt
