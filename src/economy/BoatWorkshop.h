#pragma once
#include "platform/Component.h"
#include "platform/StaticEvent.h"

namespace Corvale::Brinholt {

// The workshop on the shore: the upgrade screen shows while the player's boat is in its circle.
class BoatWorkshop : public Platform::Component {
public:
    static inline Platform::StaticEvent<> OnMustShowUpgradeScreen;
    static inline Platform::StaticEvent<> OnMustHideUpgradeScreen;
};

}  // namespace Corvale::Brinholt
