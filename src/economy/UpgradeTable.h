#pragma once
#include <string>
#include <vector>

#include "economy/UpgradeData.h"
#include "platform/core/DataAsset.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// Every upgrade kind of a level (a data asset the level state holds and hands out). Shared and
// read-only.
class UpgradeTable : public Platform::DataAsset {
public:
    std::vector<const Brinholt::UpgradeData*> UpgradeData;

    // The first kind, in array order, whose upgrade name (UpgradeData::UpgradeName) equals `name`
    // exactly; nullptr when none.
    const Brinholt::UpgradeData* GetUpgradeData(const std::string& name) const;

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
