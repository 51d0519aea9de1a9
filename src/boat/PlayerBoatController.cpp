/*
 * Ties the player's boat to input, upgrades, building sites and fish stalls. The static methods
 * work through instance and give a neutral answer when there is no player boat. Stored upgrade
 * levels pass through UpdateBoatData into the boat's private numbers, at the start and after each
 * AddUpgradeLevel. Two flags hold things back: insideCutscene stops steering during a forced move,
 * and isSellingFish refuses a second sale while one is running.
 */
#include "boat/PlayerBoatController.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "boat/Boat.h"
#include "boat/JoystickInputManager.h"
#include "economy/BuildingBuyer.h"
#include "economy/FishStall.h"
#include "economy/IdleFishStall.h"
#include "economy/UpgradeTable.h"
#include "fishing/Fishermen.h"
#include "flow/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "utils/GenericCoroutines.h"

namespace Corvale::Brinholt {

using CorvaleResources::CorvaleUtils::GenericCoroutines;
using Platform::Ref;

PlayerBoatController* PlayerBoatController::Instance() {
    return instance.Get();
}

bool PlayerBoatController::IsSellingFish() {
    PlayerBoatController* p = instance.Get();
    return p && p->isSellingFish;
}

Platform::Transform* PlayerBoatController::Transform() {
    PlayerBoatController* p = instance.Get();
    return p ? p->GetTransform() : nullptr;
}

Platform::Transform* PlayerBoatController::NextVacantFishermenSlot() {
    PlayerBoatController* p = instance.Get();
    Fishermen* crew = p ? p->GetComponentInChildren<Fishermen>(true) : nullptr;
    return crew ? crew->NextVacantSlot() : nullptr;
}

bool PlayerBoatController::HasCargoSpace() {
    PlayerBoatController* p = instance.Get();
    Boat* b = p ? p->boat.Get() : nullptr;
    // No player boat counts as no space.
    return b && b->SpaceInCargo() > 0;
}

int PlayerBoatController::GetUpgradeLevel(const std::string& upgradeName) {
    // Levels past the authored ones follow the kind's formula and every use of a level bounds
    // what it gives, so any level from 0 up is sound; a negative one, or not an int, reads as 0
    // with one warning naming the key, and the next purchase writes a sound one.
    PlayerBoatController* p = instance.Get();
    // The map is filled in OnStart; a call before that finds nothing and takes the direct read
    // below.
    if (p) {
        auto it = p->upgradeSaveData.find(upgradeName);
        if (it != p->upgradeSaveData.end()) return it->second.Value(0, 0, INT_MAX);
    }
    // A name outside the table: its entry is read all the same, so nothing is lost.
    return PersistentInt(upgradeName).Value(0, 0, INT_MAX);
}

void PlayerBoatController::AddUpgradeLevel(const std::string& upgradeName) {
    const int level = GetUpgradeLevel(upgradeName);
    // The new level must be stored before UpdateBoatData, which reads it back. At the largest int
    // the addition stays put instead of wrapping to a negative level, which would read as 0.
    PersistentInt(upgradeName).SetValue(Platform::MathUtil::SaturatingAdd(level, 1));
    if (PlayerBoatController* p = instance.Get()) p->UpdateBoatData();
}

void PlayerBoatController::OnCreate() {
    // A second controller removes just its own component and joins nothing. Its isInstance_ is not
    // set here, so OnStart and OnDestroy skip their work.
    if (instance && instance.Get() != this) {
        Platform::Engine::Get().Destroy(this);
        return;
    }
    instance = this;
    isInstance_ = true;
    // Has to come before the joins, because it finds the boat that collects fish below.
    BoatController::OnCreate();
    BuildingBuyer::OnPlayerMustMove.Join<&PlayerBoatController::MoveToPosition>(this);
    FishStall::OnTransactionProposal.Join<&PlayerBoatController::HandleFishStall>(this);
    FishStall::OnTransactionEnd.Join<&PlayerBoatController::HandleEndFishStall>(this);
    // Joined here and not in Boat, so that of all boats the player's alone collects from idle
    // stalls. The pointer is kept so that OnDestroy takes off the very handler that was joined.
    if ((collectingBoat_ = boat.Get()))
        IdleFishStall::OnMustCollectFish.Join<&Boat::HandleFishCollect>(collectingBoat_);
}

void PlayerBoatController::OnDestroy() {
    if (!isInstance_) return;
    BuildingBuyer::OnPlayerMustMove.Leave<&PlayerBoatController::MoveToPosition>(this);
    FishStall::OnTransactionProposal.Leave<&PlayerBoatController::HandleFishStall>(this);
    FishStall::OnTransactionEnd.Leave<&PlayerBoatController::HandleEndFishStall>(this);
    if (collectingBoat_) IdleFishStall::OnMustCollectFish.Leave<&Boat::HandleFishCollect>(collectingBoat_);
}

void PlayerBoatController::OnStart() {
    if (!isInstance_) return;
    // Empty table entries are skipped, and of two kinds with the same name the first entry is
    // kept.
    if (const UpgradeTable* table = LevelManager::UpgradeTable())
        for (const UpgradeData* kind : table->UpgradeData)
            if (kind) upgradeSaveData.emplace(kind->UpgradeName(), PersistentInt(kind->UpgradeName()));
    UpdateBoatData();
}

void PlayerBoatController::UpdateBoatData() {
    Boat* b = boat.Get();
    if (!b) return;
    BoatData& data = *b->GetData();
    const UpgradeTable* table = LevelManager::UpgradeTable();
    // The order of kUpgradeNames must match the cases below: cargo, power, radius, speed. Without
    // a table the loop is skipped, but the boat still passes its own numbers to the crew and
    // builds its chain.
    for (int i = 0; table && i < 4; ++i) {
        const std::string name = kUpgradeNames[i];
        const UpgradeData* kind = table->GetUpgradeData(name);
        if (!kind) {
            Platform::Log::Warning("Upgrade table '" + table->Name() + "' has no kind \"" + name + "\"");
            continue;
        }
        // Unspecified levels multiply: a high stored level gives a huge attribute, which must
        // not overflow the int it becomes.
        const double attribute = std::trunc(kind->GetUpgrade(GetUpgradeLevel(name)).Attribute);
        // Fractions are cut and the range is bounded before the cast: 12.9 gives 12, 3e9 gives
        // 2147483647 and -2 gives 0.
        const int a = attribute >= 2147483647.0 ? 2147483647
                      : attribute <= 0.0        ? 0
                                                : static_cast<int>(attribute);
        // Taking the larger value means an upgrade never lowers a number: a boat with 20
        // containers keeps them when the level says 5.
        switch (i) {
            case 0:
                data.CargoCapacity = std::max(a, data.CargoCapacity);
                break;
            case 1:
                data.FishingPower = std::max(a, data.FishingPower);
                break;
            case 2:
                data.FishingRadius = std::max(static_cast<float>(a), data.FishingRadius);
                break;
            default:
                data.Speed = std::max(static_cast<float>(a), data.Speed);
                break;
        }
    }
    b->HandleUpdateBoatData();
}

void PlayerBoatController::OnPhysicsStep() {
    if (insideCutscene || LevelManager::GameIsPaused()) return;
    // Without a joystick the input is zero, which the boat takes as not moving.
    if (Boat* b = boat.Get()) b->Move(JoystickInputManager::GetInput());
}

void PlayerBoatController::MoveToPosition(Platform::Transform* newPosition) {
    if (!newPosition) return;
    insideCutscene = true;
    // The callback runs when the move is over, and by then the site or this controller may be
    // destroyed; the references then read as null where raw pointers would dangle.
    Ref<Platform::Transform> target = newPosition;
    Ref<PlayerBoatController> self = this;
    GenericCoroutines::MoveTo(
        GetTransform(), 1.0f, newPosition,
        [target, self] {
            // Listeners run while steering is still blocked; control comes back after they return.
            if (OnHasMoved.HasSubscribers()) OnHasMoved.Raise(target.Get());
            if (PlayerBoatController* p = self.Get()) p->insideCutscene = false;
        },
        this);
}

void PlayerBoatController::HandleFishStall(FishStall* fishStall) {
    Boat* b = boat.Get();
    std::vector<Platform::Transform*> list = b ? b->GetFishList() : std::vector<Platform::Transform*>{};
    if (isSellingFish) return;
    // Set before the event is raised: if a listener ends the sale within the call, setting it
    // afterwards would leave the flag on and refuse later sales.
    isSellingFish = true;
    if (OnConfirmFishStall.HasSubscribers()) OnConfirmFishStall.Raise(fishStall, list);
}

void PlayerBoatController::HandleEndFishStall() {
    // The event names no stall, so the end of any transaction opens the way for the next proposal.
    isSellingFish = false;
}

void PlayerBoatController::Register(Platform::TypeRegistry& r) {
    // The base is given by name and has to match the one BoatController::Register uses.
    r.AddComponent<PlayerBoatController>("PlayerBoatController").Inherits("BoatController");
}

}  // namespace Corvale::Brinholt
