/*
 * OnDisable sets a flag that the next OnEnable clears, raising OnConstructed if it was set and
 * somebody is subscribed.
 */
#include "economy/Building.h"

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void Building::OnEnable() {
    if (wasDisabled && OnConstructed.HasSubscribers()) OnConstructed.Raise(this);
    wasDisabled = false;
}

void Building::OnDisable() {
    wasDisabled = true;
}

void Building::Register(Platform::TypeRegistry& r) {
    r.AddComponent<Building>("Building");
}

}  // namespace Corvale::Brinholt
