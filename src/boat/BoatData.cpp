#include "boat/BoatData.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void BoatData::Register(Platform::TypeRegistry& r) {
    r.AddAsset<BoatData>("BoatData")
        .Field("FishingRadius", &BoatData::FishingRadius)
        .Field("FishingPower", &BoatData::FishingPower)
        .Field("Speed", &BoatData::Speed)
        .Field("CargoCapacity", &BoatData::CargoCapacity)
        .Field("RotateSpeed", &BoatData::RotateSpeed)
        .Field("acceleratingDuration", &BoatData::acceleratingDuration);
}

}  // namespace Corvale::Brinholt
