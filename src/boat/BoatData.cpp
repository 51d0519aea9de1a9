/*
 * Registers the boat's numbers as an asset type, with a lower and an upper bound for each field.
 */
#include "boat/BoatData.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void BoatData::Register(Platform::TypeRegistry& r) {
    using Platform::FieldRange;
    // Upgrades write to a boat's private copy directly, past these bounds, which is why
    // Boat::HandleUpdateBoatData caps CargoCapacity again.
    r.AddAsset<BoatData>("BoatData")
        .Field("FishingRadius", &BoatData::FishingRadius, FieldRange{0, 1000})
        .Field("FishingPower", &BoatData::FishingPower, FieldRange{0, 1000000})
        .Field("Speed", &BoatData::Speed, FieldRange{0, 1000})
        .Field("CargoCapacity", &BoatData::CargoCapacity, FieldRange{0, kMaxCargoCapacity})
        .Field("RotateSpeed", &BoatData::RotateSpeed, FieldRange{0, 1000})
        .Field("acceleratingDuration", &BoatData::acceleratingDuration, FieldRange{0, 60});
}

}  // namespace Corvale::Brinholt
