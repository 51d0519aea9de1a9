#include "fishing/FishData.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void FishData::Register(Platform::TypeRegistry& r) {
    r.AddAsset<FishData>("FishData")
        .Field("SellValue", &FishData::SellValue)
        .Field("FishingPowerRequired", &FishData::FishingPowerRequired)
        .Field("Resistance", &FishData::Resistance)
        .Field("CargoSpace", &FishData::CargoSpace)
        .Field("SplineSpeed", &FishData::SplineSpeed)
        .Field("EscapeSpeed", &FishData::EscapeSpeed)
        .Field("CargoTemplate", &FishData::CargoTemplate);
}

}  // namespace Corvale::Brinholt
