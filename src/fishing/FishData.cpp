/*
 * Exposes a fish kind's numbers and cargo template to the type registry under the names used in
 * the asset.
 */
#include "fishing/FishData.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void FishData::Register(Platform::TypeRegistry& r) {
    using Platform::FieldRange;
    // CargoSpace alone starts its range at 1, so a fish within range takes up room in the hold.
    r.AddAsset<FishData>("FishData")
        .Field("SellValue", &FishData::SellValue, FieldRange{0, 1000000})
        .Field("FishingPowerRequired", &FishData::FishingPowerRequired, FieldRange{0, 1000000})
        .Field("Resistance", &FishData::Resistance, FieldRange{0, 1000000})
        .Field("CargoSpace", &FishData::CargoSpace, FieldRange{1, 1000})
        .Field("SplineSpeed", &FishData::SplineSpeed, FieldRange{0, 1000})
        .Field("EscapeSpeed", &FishData::EscapeSpeed, FieldRange{0, 1000})
        .Field("CargoTemplate", &FishData::CargoTemplate);
}

}  // namespace Corvale::Brinholt
