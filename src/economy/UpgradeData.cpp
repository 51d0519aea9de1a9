/*
 * Answers what an upgrade level gives and costs, from the authored list first and by plain
 * multiplication past its end.
 */
#include "economy/UpgradeData.h"

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

UpgradeLevelData UpgradeData::GetUpgrade(int level) const {
    if (level < 0) level = 0;
    if (static_cast<size_t>(level) < SpecifiedUpgrades.size())
        return SpecifiedUpgrades[static_cast<size_t>(level)];
    UpgradeLevelData extra;
    // The formula does not continue from the last authored entry: with five entries (levels 0 to
    // 4) and a cost multiplier of 100, level 5 costs 500.
    extra.Attribute = UnspecifiedAttributeMultiplier * static_cast<double>(level);
    extra.Cost = UnspecifiedCostMultiplier * static_cast<double>(level);
    return extra;
}

void UpgradeData::Register(Platform::TypeRegistry& r) {
    r.AddAsset<UpgradeData>("UpgradeData")
        .Field("Kind", &UpgradeData::Kind)
        .Field("SpecifiedUpgrades", &UpgradeData::SpecifiedUpgrades)
        .Field("UnspecifiedAttributeMultiplier", &UpgradeData::UnspecifiedAttributeMultiplier)
        .Field("UnspecifiedCostMultiplier", &UpgradeData::UnspecifiedCostMultiplier);
}

}  // namespace Corvale::Brinholt
