#include "economy/UpgradeTable.h"

#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void UpgradeTable::Register(Platform::TypeRegistry& r) {
    r.AddAsset<UpgradeTable>("UpgradeTable");
}

}  // namespace Corvale::Brinholt
