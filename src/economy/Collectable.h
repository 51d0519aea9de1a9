#pragma once
#include "platform/Component.h"
#include "platform/StaticEvent.h"
#include "platform/Vector3.h"

namespace Corvale::Brinholt::CoinUI {

// A coin lying in the level, picked up once on contact with the player's boat. Picking it up shows
// its value; it does not change the currency.
class Collectable : public Platform::Component {
public:
    // (value, world position at pick-up).
    static inline Platform::StaticEvent<int, Platform::Vector3> OnCollectableCollected;
};

}  // namespace Corvale::Brinholt::CoinUI
