#pragma once
#include <optional>
#include <string>

#include "economy/BuildingState.h"
#include "flow/PersistentInt.h"
#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"

namespace Platform {
class Collider;
class SceneObject;
class TextLabel;
class Transform;
class TriggerEventSender;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// A building site: takes currency unit by unit while the player's boat waits inside it.
// While the boat stays in buyTrigger, one unit goes from the player into the site at most every
// timeBetweenGiveCurrency seconds and the label counts the price down. At zero the wave is shown and
// the boat is moved to movePlayerPosition; the wave's animation then calls CallIsland, which shows
// the finished building, unlocks the next site and plays the cutscene, if any.
// Two per-scene values, keyed by the unique id of the site's object (taken on creation): the state
// (no suffix) and the price still to pay ("_currentCost").
class BuildingBuyer : public Platform::Component {
public:
    // The price was paid; the player's boat must move to the point.
    static inline Platform::StaticEvent<Platform::Transform*> OnPlayerMustMove;
    // One unit of currency was paid into a site.
    static inline Platform::StaticEvent<> OnLoseCurrency;
    // A purchase sequence without a cutscene ended.
    static inline Platform::StaticEvent<> OnInteractionEnd;

    static constexpr const char* kCostSuffix = "_currentCost";

    // Shows the site (unfinished) and stores it as Available; a built site is left alone.
    void UnlockBuilding();
    // Construction, called by the wave's animation (through WaveEvents).
    void CallIsland();
    // The boat arrived after a forced move (every site listens): the circle comes back.
    void HandlePlayerMoved(Platform::Transform* point);
    // One payment tick, while a collider stays in buyTrigger (each physics step).
    void TryToBuy(Platform::Collider* other);

    BuildingState State() const;
    int CurrentCost() const;
    int BuildingCost() const { return buildingCost; }
    const std::string& PriceText() const { return priceText_; }
    BuildingBuyer* NextBuildingToUnlock() const { return nextBuildingToUnlock.Get(); }
    Platform::SceneObject* Complete() const { return complete.Get(); }
    Platform::SceneObject* Incomplete() const { return incomplete.Get(); }
    Platform::SceneObject* Wave() const { return wave.Get(); }
    // The volume the player's boat pays in (bots and tools find the place through it).
    Platform::TriggerEventSender* BuyTrigger() const { return buyTrigger.Get(); }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    // The stored price, read as something sound: a value outside 0..buildingCost (or of another
    // type) counts as no value, with one warning naming the key.
    int ReadStoredCost() const;
    // The stored state; anything but 0, 1 or 2 counts as 0 (no state), with one warning.
    int ReadStoredState() const;
    void ShowPrice();
    // The last unit is paid: circle and unfinished model away, the wave shown, the boat called.
    void FinishPayment();
    // Stores the site as built and unlocks the next one, in one commit.
    void StoreBuilt();
    // Shows the site unfinished; `store`: and stores it as Available (else that waits for the
    // previous site's StoreBuilt).
    void Unlock(bool store);

    Platform::AuthoredEvent OnBuildingBought;
    int buildingCost = 100;
    Platform::Ref<Platform::SceneObject> incomplete;
    Platform::Ref<Platform::SceneObject> complete;
    Platform::Ref<Platform::TriggerEventSender> buyTrigger;
    Platform::Ref<Platform::Transform> movePlayerPosition;
    BuildingState startingState = BuildingState::Available;
    Platform::Ref<Platform::TextLabel> priceText;
    float timeBetweenGiveCurrency = 0.25f;
    Platform::Ref<Platform::SceneObject> cutscene;
    Platform::Ref<Platform::SceneObject> wave;
    Platform::Ref<Platform::SceneObject> interactionCircle;
    Platform::Ref<BuildingBuyer> nextBuildingToUnlock;
    std::optional<PersistentInt> currentCost;
    std::optional<PersistentInt> savedState;
    float currencyTimer = 0.0f;
    bool usesInteractionCircle = false;

    std::string priceText_;
    // The purchase sequence of this session has begun (the last unit was paid, or a site found
    // paid in full but not built was visited again): no second start.
    bool sequenceStarted_ = false;
    bool joined_ = false;
    // Built, its cutscene playing: the state is stored when the cutscene's end adds the fisherman.
    bool cutsceneJoined_ = false;
    // The state shown but not stored yet (a cutscene plays), which State() answers meanwhile.
    std::optional<BuildingState> unstored_;
};

}  // namespace Corvale::Brinholt
