#include "economy/BuildingBuyer.h"

#include <set>

#include "boat/PlayerBoatController.h"
#include "economy/CurrencyManager.h"
#include "economy/CutsceneEvents.h"
#include "flow/LevelManager.h"
#include "flow/SaveSystem.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerEventSender.h"
#include "platform/ui/TextLabel.h"

namespace Corvale::Brinholt {

using Platform::Log;
using Platform::SceneObject;

namespace {
void SetActive(const Platform::Ref<SceneObject>& obj, bool active) {
    if (SceneObject* o = obj.Get()) o->SetActive(active);
}

// Whether the entry under a per-scene key holds something other than an int (a string or a
// float): the store then answers every int read with the default.
bool HoldsAnotherType(const std::string& key) {
    return SaveSystem::HasKey(key) && SaveSystem::GetInt(key, -1) == -1 && SaveSystem::GetInt(key, -2) == -2;
}

std::string Quoted(const std::string& key) {
    return Platform::PreferencesStore::QuoteKey(SaveSystem::ScopedKey(key));
}
}  // namespace

BuildingState BuildingBuyer::State() const {
    if (unstored_) return *unstored_;
    const int s = ReadStoredState();
    return s == 0 ? startingState : static_cast<BuildingState>(s);
}

int BuildingBuyer::CurrentCost() const {
    return currentCost ? ReadStoredCost() : 0;
}

int BuildingBuyer::ReadStoredCost() const {
    const int v = currentCost->Value();
    if (v >= 0 && v <= buildingCost) return v;
    return buildingCost;
}

int BuildingBuyer::ReadStoredState() const {
    if (!savedState) return 0;
    const int v = savedState->Value();
    return v >= 0 && v <= 2 ? v : 0;
}

void BuildingBuyer::OnCreate() {
    const std::string id = SceneObjectExtensions::GetUniqueID(GetSceneObject());
    savedState.emplace(id);
    currentCost.emplace(id + kCostSuffix);

    // Stored values that no sound run writes read as absent, so the site never becomes cheaper
    // (or free) through a damaged store; the sound value replaces them below.
    // A value of another type has been reported by the store itself, naming the key.
    if (HoldsAnotherType(currentCost->Key)) {
    } else if (const int v = currentCost->Value(); v < 0 || v > buildingCost)
        Log::Warning("Building site: stored price " + Quoted(currentCost->Key) + " = " + std::to_string(v) +
                     " is outside 0.." + std::to_string(buildingCost) + "; it counts as not set");
    // A damaged state is removed (so it warns once): the site then has no state, as when new.
    if (HoldsAnotherType(savedState->Key)) {
        SaveSystem::DeleteKey(savedState->Key);
    } else if (const int s = savedState->Value(); s < 0 || s > 2) {
        Log::Warning("Building site: stored state " + Quoted(savedState->Key) + " = " + std::to_string(s) +
                     " is not a site state; it counts as not set");
        SaveSystem::DeleteKey(savedState->Key);
    }

    const int state = ReadStoredState();
    const int stored = currentCost->Value();
    const bool sound = SaveSystem::HasKey(currentCost->Key) && !HoldsAnotherType(currentCost->Key) &&
                       stored >= 0 && stored <= buildingCost;
    // A stored 0 on a site that is not built was paid in full by a player who left before the
    // building rose: it keeps its 0 and finishes its purchase when the boat next comes by (see
    // TryToBuy). Only a missing (or unsound) entry is a price not yet set.
    if (!sound) currentCost->SetValue(State() == BuildingState::Built ? 0 : buildingCost);
    ShowPrice();
    if (state != 0) startingState = static_cast<BuildingState>(state);

    if (Platform::TriggerEventSender* t = buyTrigger.Get()) t->OnStay.Join<&BuildingBuyer::TryToBuy>(this);
    PlayerBoatController::OnHasMoved.Join<&BuildingBuyer::HandlePlayerMoved>(this);
    joined_ = true;
    usesInteractionCircle = interactionCircle && interactionCircle->ActiveSelf();

    switch (startingState) {
        case BuildingState::Built:
            SetActive(complete, true);
            SetActive(incomplete, false);
            OnBuildingBought.Invoke();
            break;
        case BuildingState::Available:
            SetActive(complete, false);
            SetActive(incomplete, true);
            break;
        case BuildingState::Unavailable:
            GetSceneObject()->SetActive(false);
            SetActive(complete, false);
            SetActive(incomplete, false);
            break;
    }
}

void BuildingBuyer::OnDestroy() {
    if (cutsceneJoined_) CutsceneEvents::OnMustAddFisherman.Leave<&BuildingBuyer::StoreBuilt>(this);
    cutsceneJoined_ = false;
    if (!joined_) return;
    if (Platform::TriggerEventSender* t = buyTrigger.Get()) t->OnStay.Leave<&BuildingBuyer::TryToBuy>(this);
    PlayerBoatController::OnHasMoved.Leave<&BuildingBuyer::HandlePlayerMoved>(this);
    joined_ = false;
}

void BuildingBuyer::OnUpdate() {
    currencyTimer =
        Platform::MathUtil::Clamp(currencyTimer - Platform::Time::DeltaTime(), 0.0f, timeBetweenGiveCurrency);
}

void BuildingBuyer::ShowPrice() {
    priceText_ = std::to_string(CurrentCost());
    if (Platform::TextLabel* label = priceText.Get()) label->SetText(priceText_);
}

void BuildingBuyer::TryToBuy(Platform::Collider* other) {
    if (!other || !other->GetSceneObject()->CompareTag("Player")) return;
    const int cost = CurrentCost();
    if (cost == 0 && !sequenceStarted_ && State() == BuildingState::Available) {
        FinishPayment();
        return;
    }
    if (CurrencyManager::Currency() < 1 || currencyTimer != 0.0f || cost < 1) return;
    {
        // The unit leaves the player and reaches the site in one commit: a kill between the two
        // writes would lose it or give it for free.
        Platform::Preferences::Transaction tick;
        CurrencyManager::SetCurrency(CurrencyManager::Currency() - 1);
        currentCost->SetValue(cost - 1);
    }
    ShowPrice();
    if (OnLoseCurrency.HasSubscribers()) OnLoseCurrency.Raise();
    currencyTimer = timeBetweenGiveCurrency;
    if (cost - 1 == 0) FinishPayment();
}

void BuildingBuyer::FinishPayment() {
    sequenceStarted_ = true;
    if (usesInteractionCircle) SetActive(interactionCircle, false);
    SetActive(incomplete, false);
    SetActive(wave, true);
    if (OnPlayerMustMove.HasSubscribers()) OnPlayerMustMove.Raise(movePlayerPosition.Get());
}

void BuildingBuyer::HandlePlayerMoved(Platform::Transform*) {
    if (usesInteractionCircle) SetActive(interactionCircle, true);
}

void BuildingBuyer::CallIsland() {
    SetActive(complete, true);
    for (Platform::Animator* animator : GetSceneObject()->GetComponentsInChildren<Platform::Animator>(false))
        if (!animator->SetTrigger("Initializing"))
            Log::Info(animator->GetSceneObject()->Name() + "does not have Initializing trigger");
    // With a cutscene, what it stands for (the house's new fisherman) is stored at its end, in the
    // same commit as the site's state: a kill during the cutscene leaves a site paid in full but
    // not built, which finishes its purchase on the next visit, never a house without its
    // fisherman.
    // Until then the site is built and the next one unlocked on the screen only.
    if (cutscene) {
        if (!cutsceneJoined_) CutsceneEvents::OnMustAddFisherman.Join<&BuildingBuyer::StoreBuilt>(this);
        cutsceneJoined_ = true;
        unstored_ = BuildingState::Built;
        if (BuildingBuyer* next = nextBuildingToUnlock.Get()) next->Unlock(false);
    } else {
        StoreBuilt();
    }
    OnBuildingBought.Invoke();
    if (cutscene) {
        LevelManager::PauseGame(true);
        SetActive(cutscene, true);
    } else if (OnInteractionEnd.HasSubscribers()) {
        OnInteractionEnd.Raise();
    }
}

void BuildingBuyer::StoreBuilt() {
    if (cutsceneJoined_) CutsceneEvents::OnMustAddFisherman.Leave<&BuildingBuyer::StoreBuilt>(this);
    cutsceneJoined_ = false;
    // The state and the next site's unlocking: a built site whose successor stayed locked would
    // end the chain for good.
    Platform::Preferences::Transaction built;
    savedState->SetValue(static_cast<int>(BuildingState::Built));
    unstored_.reset();
    if (BuildingBuyer* next = nextBuildingToUnlock.Get()) next->Unlock(true);
}

void BuildingBuyer::UnlockBuilding() {
    Unlock(true);
}

void BuildingBuyer::Unlock(bool store) {
    if (SceneObject* c = complete.Get(); c && c->ActiveInHierarchy()) return;
    if (store) {
        savedState->SetValue(static_cast<int>(BuildingState::Available));
        unstored_.reset();
    } else {
        unstored_ = BuildingState::Available;
    }
    SetActive(complete, false);
    SetActive(incomplete, true);
    GetSceneObject()->SetActive(true);
}

void BuildingBuyer::Register(Platform::TypeRegistry& r) {
    r.AddComponent<BuildingBuyer>("BuildingBuyer")
        .Field("OnBuildingBought", &BuildingBuyer::OnBuildingBought)
        .Field("buildingCost", &BuildingBuyer::buildingCost)
        .Field("incomplete", &BuildingBuyer::incomplete)
        .Field("complete", &BuildingBuyer::complete)
        .Field("buyTrigger", &BuildingBuyer::buyTrigger)
        .Field("movePlayerPosition", &BuildingBuyer::movePlayerPosition)
        .EnumField("startingState", &BuildingBuyer::startingState,
                   {{"Unavailable", BuildingState::Unavailable},
                    {"Available", BuildingState::Available},
                    {"Built", BuildingState::Built}})
        .Field("priceText", &BuildingBuyer::priceText)
        .Field("timeBetweenGiveCurrency", &BuildingBuyer::timeBetweenGiveCurrency)
        .Field("cutscene", &BuildingBuyer::cutscene)
        .Field("wave", &BuildingBuyer::wave)
        .Field("interactionCircle", &BuildingBuyer::interactionCircle)
        .Operation("UnlockBuilding", &BuildingBuyer::UnlockBuilding)
        .Operation("CallIsland", &BuildingBuyer::CallIsland);
    // The chain of sites is read like any reference; once every reference of the file is resolved,
    // a chain that leads back to this site refuses the file (one line naming file, object, field).
    r.MutableComponent("BuildingBuyer")
        ->fields.push_back(
            {"nextBuildingToUnlock", [](void* self, const nlohmann::json& j, Platform::LoadContext& ctx) {
                 auto* site = static_cast<BuildingBuyer*>(static_cast<Platform::Component*>(self));
                 Platform::FieldCodec<Platform::Ref<BuildingBuyer>>::Read(j, site->nextBuildingToUnlock, ctx);
                 // Deferred twice: the first round resolves the references, the second runs after them.
                 ctx.Defer([site](Platform::LoadContext& c) {
                     c.Defer([site](Platform::LoadContext& c2) {
                         std::set<const BuildingBuyer*> seen{site};
                         std::string chain = SceneObjectExtensions::GetPath(site->GetSceneObject());
                         for (const BuildingBuyer* b = site->nextBuildingToUnlock.Get(); b;
                              b = b->nextBuildingToUnlock.Get()) {
                             chain += " -> " + SceneObjectExtensions::GetPath(b->GetSceneObject());
                             if (b == site) c2.Fail("the chain of sites to unlock forms a cycle: " + chain);
                             if (!seen.insert(b).second) break;  // a cycle further on; its members report it
                         }
                     });
                 });
             }});
}

}  // namespace Corvale::Brinholt
