/*
 * Passes a call made by name, through the registered "CallIsland" operation, on to the building
 * site in buildingBuyer, and does nothing when that reference is empty.
 */
#include "economy/WaveEvents.h"

#include "economy/BuildingBuyer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void WaveEvents::CallIsland() {
    if (BuildingBuyer* site = buildingBuyer.Get()) site->CallIsland();
}

void WaveEvents::Register(Platform::TypeRegistry& r) {
    r.AddComponent<WaveEvents>("WaveEvents")
        .Field("buildingBuyer", &WaveEvents::buildingBuyer)
        .Operation("CallIsland", &WaveEvents::CallIsland);
}

}  // namespace Corvale::Brinholt
