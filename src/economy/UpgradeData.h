#pragma once
#include <string>
#include <vector>

#include "economy/UpgradeLevelData.h"
#include "platform/core/DataAsset.h"

namespace Corvale::Brinholt {

// One kind of boat upgrade: the authored levels, and a linear formula for the levels beyond them.
// Shared and read-only. The upgrade's name is the asset's name, unless the asset names the kind
// it prices in `Kind`: every level's table then holds its own prices for the same four kinds
// ("Level2CargoCapacity" with Kind "CargoCapacity").
class UpgradeData : public Platform::DataAsset {
public:
    // The upgrade this asset prices, as the boat, the screen and the stored levels name it; empty:
    // the asset's own name.
    std::string Kind;

    // Entry i describes level i; level 0 is where every player starts.
    std::vector<UpgradeLevelData> SpecifiedUpgrades;
    // Attribute and cost per level for the levels past SpecifiedUpgrades.
    double UnspecifiedAttributeMultiplier = 1.0;
    double UnspecifiedCostMultiplier = 1.0;

    // Within the authored levels: the asset's own record. Beyond them (or for a negative level): a
    // new record worth multiplier x level. A negative level is clamped to 0 so that a corrupted
    // stored level can never index outside the array.
    UpgradeLevelData GetUpgrade(int level) const;
    const std::string& UpgradeName() const { return Kind.empty() ? Name() : Kind; }

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
