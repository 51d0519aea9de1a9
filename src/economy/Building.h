#pragma once
#include "platform/core/Component.h"
#include "platform/core/StaticEvent.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// The base of every finished building (fish stalls, fishermen's houses). OnConstructed marks a
// building shown again after having been hidden (a site hides its finished building at creation
// and shows it when it is built); a building enabled for the first time raises nothing.
class Building : public Platform::Component {
public:
    static inline Platform::StaticEvent<Building*> OnConstructed;

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnEnable() override;
    void OnDisable() override;

    bool wasDisabled = false;
};

}  // namespace Corvale::Brinholt
