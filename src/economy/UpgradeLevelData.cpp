#include "economy/UpgradeLevelData.h"

#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void UpgradeLevelData::Register(Platform::TypeRegistry& r) {
    r.AddRecord<UpgradeLevelData>("UpgradeLevelData")
        .Field("Attribute", &UpgradeLevelData::Attribute)
        .Field("Cost", &UpgradeLevelData::Cost);
}

}  // namespace Corvale::Brinholt
