/*
 * Removes its own scene object once the required building is in use. Two paths lead there, the
 * construction event and a check made every frame, and whichever sees the building first destroys
 * the object.
 */
#include "ui/BuildingTutorial.h"

#include "economy/Building.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void BuildingTutorial::OnCreate() {
    Building::OnConstructed.Join<&BuildingTutorial::HandleBuildingConstructed>(this);
    StartRoutine(RemoveWhenBuilt());
}

void BuildingTutorial::OnDestroy() {
    // Pairs with the Join in OnCreate, so the event does not call a destroyed component.
    Building::OnConstructed.Leave<&BuildingTutorial::HandleBuildingConstructed>(this);
}

Platform::Routine BuildingTutorial::RemoveWhenBuilt() {
    for (;;) {
        co_await Platform::Routine::NextFrame();
        // Also catches a building that is already active without a construction event. While the
        // reference is empty the wait simply goes on.
        Building* b = buildingRequired.Get();
        if (b && b->IsActiveAndEnabled()) {
            Platform::Engine::Get().Destroy(GetSceneObject());
            co_return;
        }
    }
}

void BuildingTutorial::HandleBuildingConstructed(Building* building) {
    // Without the null test, a null building would match an unset buildingRequired.
    if (building && building == buildingRequired.Get()) Platform::Engine::Get().Destroy(GetSceneObject());
}

void BuildingTutorial::Register(Platform::TypeRegistry& r) {
    r.AddComponent<BuildingTutorial>("BuildingTutorial")
        .Field("buildingRequired", &BuildingTutorial::buildingRequired);
}

}  // namespace Corvale::Brinholt
