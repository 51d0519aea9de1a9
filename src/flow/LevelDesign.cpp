#include "flow/LevelDesign.h"

#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void LevelDesign::Register(Platform::TypeRegistry& r) {
    r.AddAsset<LevelDesign>("LevelDesign")
        .Field("EnemyQuantity", &LevelDesign::EnemyQuantity)
        .Field("LevelDuration", &LevelDesign::LevelDuration);
}

}  // namespace Corvale::Brinholt
