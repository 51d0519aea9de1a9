#pragma once
#include "platform/core/Component.h"
#include "platform/core/StaticEvent.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// On a cutscene object; its authored animation calls OnFishermanCutsceneEnd at its end.
class CutsceneEvents : public Platform::Component {
public:
    // The new-fisherman cutscene ended; the crew gains one.
    static inline Platform::StaticEvent<> OnMustAddFisherman;
    // A purchase sequence with a cutscene ended, after the game resumed.
    static inline Platform::StaticEvent<> OnInteractionEnd;

    // One more fisherman, the cutscene object removed, the level resumed, then OnInteractionEnd.
    void OnFishermanCutsceneEnd();

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
