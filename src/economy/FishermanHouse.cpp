/*
 * Schedules one delayed move of the path's end each time the house is enabled after a disable. The
 * vacant slot is looked up when the delay ends, not when the house appears.
 */
#include "economy/FishermanHouse.h"

#include "boat/PlayerBoatController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "utils/GenericCoroutines.h"

namespace Corvale::Brinholt {

void FishermanHouse::OnEnable() {
    if (wasDisabled) {
        // The callback captures this checked reference rather than the house, so it can tell if
        // the path's end is gone.
        Platform::Ref<Platform::Transform> seat = vacantSeatSpline;
        CorvaleResources::CorvaleUtils::GenericCoroutines::DoAfterTime(
            delayToSetPos,
            [seat] {
                Platform::Transform* end = seat.Get();
                Platform::Transform* slot = PlayerBoatController::NextVacantFishermenSlot();
                if (end && slot) end->SetPosition(slot->Position());
            },
            this);
    }
    Building::OnEnable();
}

void FishermanHouse::Register(Platform::TypeRegistry& r) {
    r.AddComponent<FishermanHouse>("FishermanHouse")
        .Inherits("Building")
        .Field("vacantSeatSpline", &FishermanHouse::vacantSeatSpline)
        .Field("delayToSetPos", &FishermanHouse::delayToSetPos);
}

}  // namespace Corvale::Brinholt
