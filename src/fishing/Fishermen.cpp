/*
 * Runs a crew that wears down the fish inside its radius. Trigger callbacks fill and empty
 * fishInRange, and OnUpdate pairs its entry i with crew member i, whose line and animator sit at
 * the same index of fishLines and fishermenModelsAnimators. A catch takes the fish off the list,
 * while its landing or its leaving the radius frees the lines. The crew size is stored under a key
 * of its own, and OnCreate must bring it into range before UpdateFisherman fills the slots.
 */
#include "fishing/Fishermen.h"

#include <algorithm>

#include "boat/Boat.h"
#include "boat/BoatData.h"
#include "economy/CutsceneEvents.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishData.h"
#include "fishing/FishLine.h"
#include "flow/SaveSystem.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerEventSender.h"

namespace Corvale::Brinholt {

using Platform::Engine;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;

// Reads 0 until OnCreate has set up the stored value.
int Fishermen::CrewSize() const {
    return currentFishermen ? currentFishermen->Value() : 0;
}

Transform* Fishermen::NextVacantSlot() const {
    Transform* slots = startingPositions.Get();
    // Slots fill from child 0, so the crew size is also the index of the first free one: a crew of
    // 2 has children 0 and 1, and child 2 is next.
    const int k = CrewSize();
    if (!slots || k < 0 || k >= slots->ChildCount()) return nullptr;
    return slots->GetChild(k);
}

void Fishermen::HandleBoatDataUpdate(const BoatData& data) {
    fishingPower = data.FishingPower;
    if (Transform* r = radius.Get()) r->SetLocalScale(Vector3::One() * data.FishingRadius);
}

void Fishermen::OnCreate() {
    currentFishermen.emplace(SceneObjectExtensions::GetUniqueID(GetSceneObject()) + "_CurrentFishermen");
    // Mathf-style clamp: the lower bound wins, so a new player always has one fisherman. A stored
    // size outside 1..maxFishermen is clamped with one warning naming the key (another type reads
    // as absent, and the store itself says so); the sound size is written back at once.
    const int stored = currentFishermen->Value();
    // With maxFishermen 4, a stored 0 becomes 1 and a stored 7 becomes 4; a maxFishermen of 0
    // still allows one.
    const int crew = stored < 1 ? 1 : std::min(stored, std::max(maxFishermen, 1));
    // The key must exist and read back as the same number, so a default used in place of a stored
    // size is corrected without the warning.
    if (crew != stored && SaveSystem::HasKey(currentFishermen->Key) &&
        SaveSystem::GetInt(currentFishermen->Key, -1) == stored)
        Platform::Log::Warning(
            "Crew: stored size " +
            Platform::PreferencesStore::QuoteKey(SaveSystem::ScopedKey(currentFishermen->Key)) + " = " +
            std::to_string(stored) + " is outside 1.." + std::to_string(std::max(maxFishermen, 1)) + "; " +
            std::to_string(crew) + " is kept");
    currentFishermen->SetValue(crew);
    if (Platform::TriggerEventSender* t = radiusTrigger.Get()) {
        t->OnEnter.Join<&Fishermen::HandleTriggerEnter>(this);
        t->OnExit.Join<&Fishermen::HandleTriggerExit>(this);
    }
    Fish::OnCaught.Join<&Fishermen::HandleFishCaught>(this);
    FishContainer::OnFishReachContainer.Join<&Fishermen::HandleFishReachContainer>(this);
    CutsceneEvents::OnMustAddFisherman.Join<&Fishermen::HandleNewFishermanHouse>(this);
    joined_ = true;
    UpdateFisherman();
}

void Fishermen::OnDestroy() {
    if (!joined_) return;
    if (Platform::TriggerEventSender* t = radiusTrigger.Get()) {
        t->OnEnter.Leave<&Fishermen::HandleTriggerEnter>(this);
        t->OnExit.Leave<&Fishermen::HandleTriggerExit>(this);
    }
    Fish::OnCaught.Leave<&Fishermen::HandleFishCaught>(this);
    FishContainer::OnFishReachContainer.Leave<&Fishermen::HandleFishReachContainer>(this);
    CutsceneEvents::OnMustAddFisherman.Leave<&Fishermen::HandleNewFishermanHouse>(this);
    joined_ = false;
}

// Damage is not shared out: with power 10 and a frame of 0.02 s, each fish worked on takes 0.2.
void Fishermen::OnUpdate() {
    const float damage = Platform::Time::DeltaTime() * static_cast<float>(fishingPower);
    // The crew size lives in the preferences store, and a read there is a query: it is asked once a
    // frame, when first needed. A new house inside this frame's raises asks again (see
    // HandleNewFishermanHouse).
    frameCrewSize_.reset();
    for (size_t i = 0;; ++i) {
        // All three bounds are read again on every pass (a handler may change them); the list, the
        // cheapest, first: with no fish in range the crew size and the cargo are not looked up.
        if (i >= fishInRange.size()) break;
        if (!frameCrewSize_) frameCrewSize_ = CrewSize();
        if (static_cast<int>(i) >= *frameCrewSize_) break;
        Boat* b = boat.Get();
        // Without a boat there is no room, so nobody fishes. A crew of 3 with five fish in range
        // and 2 free slots works on fish 0 and 1.
        if (static_cast<int>(i) >= (b ? b->SpaceInCargo() : 0)) break;
        SceneObject* fish = fishInRange[i].Get();
        if (logDamageTicks) Platform::Log::Info("DamageTick:: " + (fish ? fish->Name() : std::string()));
        // Erasing moves the later fish down one index, so the pass ends here and they are paired
        // afresh in the next frame.
        if (!fish) {
            fishInRange.erase(fishInRange.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        // Aimed anew every frame because the pairing shifts whenever an earlier fish leaves the
        // list.
        if (i < fishLines.size())
            if (FishLine* line = fishLines[i].Get()) line->Pos2 = fish->GetTransform();
        SetFishing(i, true);
        // Comes last in the pass, since a handler may change the list. If the raise gets this fish
        // caught, HandleFishCaught erases entry i, the next fish slides into its place, and the
        // loop, going on to i + 1, reaches that one in the next frame.
        if (OnDamageFish.HasSubscribers()) OnDamageFish.Raise(fish, damage);
    }
}

bool Fishermen::InRange(const SceneObject* fish) const {
    return std::any_of(fishInRange.begin(), fishInRange.end(),
                       [fish](const Ref<SceneObject>& f) { return f.Get() == fish; });
}

void Fishermen::HandleTriggerEnter(Platform::Collider* collider) {
    SceneObject* other = collider ? collider->GetSceneObject() : nullptr;
    if (!other || !other->CompareTag("Fish") || InRange(other)) return;
    Fish* fish = other->GetComponent<Fish>();
    if (!fish) return;
    const int required = fish->FishData() ? fish->FishData()->FishingPowerRequired : 1;
    // Power is compared on entry only, so a later rise in fishingPower does not by itself add a
    // fish that was turned away.
    if (fishingPower >= required) fishInRange.emplace_back(other);
}

void Fishermen::HandleTriggerExit(Platform::Collider* collider) {
    SceneObject* other = collider ? collider->GetSceneObject() : nullptr;
    if (!other || !other->CompareTag("Fish") || !InRange(other)) return;
    std::erase_if(fishInRange, [other](const Ref<SceneObject>& f) { return f.Get() == other; });
    ReleaseLinesOn(other->GetTransform());
}

// Catches are announced to all crews, and the InRange test picks out the one that was working on
// the fish. Its line is not released here: unless OnUpdate gives it another fish, it stays on the
// catch until HandleFishReachContainer.
void Fishermen::HandleFishCaught(SceneObject* fish, std::string) {
    if (!fish || !InRange(fish)) return;
    std::erase_if(fishInRange, [fish](const Ref<SceneObject>& f) { return f.Get() == fish; });
    if (OnFishCaught.HasSubscribers()) OnFishCaught.Raise(this, fish);
}

void Fishermen::HandleFishReachContainer(Transform* fish) {
    ReleaseLinesOn(fish);
}

// Searches by target and not by index, because the fish may already be off the list or have moved
// within it. Several lines can hold the same fish after the pairing has shifted, so the loop does
// not stop at the first match.
void Fishermen::ReleaseLinesOn(const Transform* fish) {
    if (!fish) return;
    for (size_t i = 0; i < fishLines.size(); ++i) {
        FishLine* line = fishLines[i].Get();
        if (!line || line->Pos2.Get() != fish) continue;
        line->Pos2 = line->Pos1;
        SetFishing(i, false);
    }
}

void Fishermen::SetFishing(size_t index, bool fishing) {
    if (index < fishermenModelsAnimators.size())
        if (Platform::Animator* a = fishermenModelsAnimators[index].Get()) a->SetBool("IsFishing", fishing);
}

void Fishermen::HandleNewFishermanHouse() {
    if (!useFishermenHouses || !currentFishermen) return;
    // At the maximum the size stays put: with maxFishermen 4, a crew of 4 gives 5 and is clamped
    // back to 4.
    currentFishermen->SetValue(Platform::MathUtil::Clamp(CrewSize() + 1, 0, maxFishermen));
    frameCrewSize_.reset();
    UpdateFisherman();
}

// Can be called again after each change of crew size: a slot that already has a child gets no
// second fisherman, and slots that already have entries add none.
void Fishermen::UpdateFisherman() {
    Transform* slots = startingPositions.Get();
    if (!slots) return;
    for (int k = 0; k < slots->ChildCount() && k < CrewSize(); ++k) {
        Transform* slot = slots->GetChild(k);
        if (slot->ChildCount() == 0 && fishermanTemplate)
            Engine::Get().Instantiate(fishermanTemplate.tmpl, slot);
        // One entry per placed fisherman, in slot order, even when its template lacks a line.
        if (static_cast<size_t>(k) >= fishLines.size()) {
            fishLines.emplace_back(slot->GetSceneObject()->GetComponentInChildren<FishLine>(true));
            fishermenModelsAnimators.emplace_back(
                slot->GetSceneObject()->GetComponentInChildren<Platform::Animator>(true));
        }
    }
}

// fishingPower is not a field here because it comes from the boat through HandleBoatDataUpdate.
void Fishermen::Register(Platform::TypeRegistry& r) {
    r.AddComponent<Fishermen>("Fishermen")
        .Field("maxFishermen", &Fishermen::maxFishermen, Platform::FieldRange{0, 100})
        .Field("useFishermenHouses", &Fishermen::useFishermenHouses)
        .Field("radius", &Fishermen::radius)
        .Field("startingPositions", &Fishermen::startingPositions)
        .Field("radiusTrigger", &Fishermen::radiusTrigger)
        .Field("fishermanTemplate", &Fishermen::fishermanTemplate)
        .Field("boat", &Fishermen::boat)
        .Field("logDamageTicks", &Fishermen::logDamageTicks)
        .Operation("HandleNewFishermanHouse", &Fishermen::HandleNewFishermanHouse);
}

}  // namespace Corvale::Brinholt
