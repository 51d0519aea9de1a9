/*
 * Looks up an upgrade kind by a linear scan of the table's array, which the type registry fills
 * under the field name "UpgradeData".
 */
#include "economy/UpgradeTable.h"

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

const UpgradeData* UpgradeTable::GetUpgradeData(const std::string& name) const {
    // Empty slots in the array are skipped.
    for (const Brinholt::UpgradeData* kind : UpgradeData)
        if (kind && kind->UpgradeName() == name) return kind;
    return nullptr;
}

void UpgradeTable::Register(Platform::TypeRegistry& r) {
    r.AddAsset<UpgradeTable>("UpgradeTable").Field("UpgradeData", &UpgradeTable::UpgradeData);
}

}  // namespace Corvale::Brinholt
