#pragma once
#include <vector>

#include "economy/UpgradeLevelData.h"
#include "platform/core/DataAsset.h"

namespace Corvale::Brinholt {

// One kind of boat upgrade (its asset name is the upgrade's name): the authored levels, and a
// linear formula for the levels beyond them. Shared and read-only.
class UpgradeData : public Platform::DataAsset {
public:
    // Entry i describes level i; level 0 is where every player starts.
    std::vector<UpgradeLevelData> SpecifiedUpgrades;
    // Attribute and cost per level for the levels past SpecifiedUpgrades.
    double UnspecifiedAttributeMultiplier = 1.0;
    double UnspecifiedCostMultiplier = 1.0;

    // Within the authored levels: the asset's own record. Beyond them (or for a negative level): a
    // new record worth multiplier x level. A negative level is clamped to 0 so that a corrupted
    // stored level can never index outside the array.
    UpgradeLevelData GetUpgrade(int level) const;

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
