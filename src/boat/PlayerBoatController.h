#pragma once
#include <map>
#include <string>
#include <vector>

#include "boat/BoatController.h"
#include "flow/PersistentInt.h"
#include "platform/core/StaticEvent.h"

namespace Platform {
class SceneObject;
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

class FishStall;

// Makes one boat the player's boat (the first one wins; a later one removes its own component).
// Steers the boat with the joystick every physics step unless the level is paused or the boat is
// being moved to a point; keeps the player's upgrade levels per level scene (one persistent int
// per upgrade kind, keyed by the kind's upgrade name) and turns them into the boat's numbers; answers
// fish stalls' sale proposals and building sites' move requests.
// The static properties need a live player's boat; without one they read false / nullptr.
class PlayerBoatController : public BoatController {
public:
    // Addressed: the boat accepts a sale at this stall and hands over all the fish it carries.
    static inline Platform::StaticEvent<FishStall*, std::vector<Platform::Transform*>> OnConfirmFishStall;
    // The boat has arrived at the point a MoveToPosition named.
    static inline Platform::StaticEvent<Platform::Transform*> OnHasMoved;

    // The upgrade kinds the boat reads, in the order they are applied.
    static constexpr const char* kUpgradeNames[4] = {"CargoCapacity", "FishingPower", "FishingArea",
                                                     "BoatSpeed"};

    static bool IsSellingFish();
    static Platform::Transform* Transform();
    static Platform::Transform* NextVacantFishermenSlot();
    static bool HasCargoSpace();
    static PlayerBoatController* Instance();

    // The stored level of an upgrade (0 when nothing was bought).
    static int GetUpgradeLevel(const std::string& upgradeName);
    // One level more, then all upgrades applied to the boat.
    static void AddUpgradeLevel(const std::string& upgradeName);

    // Applies the stored upgrade levels to the boat's private numbers (never below the authored
    // values), then lets the boat pass them to its crew and grow its chain.
    void UpdateBoatData();

    // Handlers (the economy's stalls and building sites join them).
    void MoveToPosition(Platform::Transform* newPosition);
    void HandleFishStall(FishStall* fishStall);
    void HandleEndFishStall();
    bool InsideCutscene() const { return insideCutscene; }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

private:
    std::map<std::string, PersistentInt> upgradeSaveData;
    bool isSellingFish = false;
    bool insideCutscene = false;
    bool isInstance_ = false;
    // The boat whose HandleFishCollect was joined; a plain pointer, only compared when leaving
    // (the boat's own component may already be gone by then).
    Boat* collectingBoat_ = nullptr;

    static inline Platform::Ref<PlayerBoatController> instance;
};

}  // namespace Corvale::Brinholt
