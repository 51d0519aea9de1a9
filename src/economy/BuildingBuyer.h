#pragma once
#include "platform/Component.h"
#include "platform/StaticEvent.h"

namespace Platform {
class Transform;
}

namespace Corvale::Brinholt {

// A building site: takes currency unit by unit while the player's boat waits inside it.
class BuildingBuyer : public Platform::Component {
public:
    // The price was paid; the player's boat must move to the point.
    static inline Platform::StaticEvent<Platform::Transform*> OnPlayerMustMove;
    // One unit of currency was paid into a site.
    static inline Platform::StaticEvent<> OnLoseCurrency;
    // A purchase sequence without a cutscene ended.
    static inline Platform::StaticEvent<> OnInteractionEnd;
};

}  // namespace Corvale::Brinholt
