#pragma once
#include <vector>

#include "debug/Hack.h"
#include "debug/HackKeyMapping.h"
#include "platform/core/Component.h"
#include "platform/core/StaticEvent.h"

namespace Corvale::Brinholt {

// Watches the keys every frame and announces each cheat whose key went down this frame, mappings
// in array order (two mappings on one key both fire). It carries out nothing itself.
class HackerHelper : public Platform::Component {
public:
    static inline Platform::StaticEvent<Brinholt::Hack> OnMustHack;

    static void Hack(Brinholt::Hack hack);

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnUpdate() override;

private:
    std::vector<HackKeyMapping> hackKeyMappings;
    bool logHacks = false;
};

}  // namespace Corvale::Brinholt
