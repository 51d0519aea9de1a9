/*
 * Registers the two authored numbers of an upgrade level with their ranges; the upper limit for
 * Cost equals CurrencyManager::kMaxCurrency, the most a player can hold.
 */
#include "economy/UpgradeLevelData.h"

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void UpgradeLevelData::Register(Platform::TypeRegistry& r) {
    r.AddRecord<UpgradeLevelData>("UpgradeLevelData")
        .Field("Attribute", &UpgradeLevelData::Attribute, Platform::FieldRange{0, 1000000})
        .Field("Cost", &UpgradeLevelData::Cost, Platform::FieldRange{0, 1000000000});
}

}  // namespace Corvale::Brinholt
