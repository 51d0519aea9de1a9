/*
 * Registers the level settings asset and binds its authored field names to members; EnemyQuantity
 * carries a range of 0 to 100000.
 */
#include "flow/LevelDesign.h"

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void LevelDesign::Register(Platform::TypeRegistry& r) {
    r.AddAsset<LevelDesign>("LevelDesign")
        .Field("EnemyQuantity", &LevelDesign::EnemyQuantity, Platform::FieldRange{0, 100000})
        .Field("LevelDuration", &LevelDesign::LevelDuration);
}

}  // namespace Corvale::Brinholt
