/*
 * Sells fish through a chain of events and timed steps. Entering the circle raises a proposal, a
 * confirmation naming this stall starts FishTrade, and each flight it launches ends in
 * FishCallback, which credits the value and destroys the fish. Flights overlap: with the defaults
 * of 0.2 s between fish and 0.5 s in the air, the second and third leave before the first lands.
 * The exit handler and FishTrade communicate only through mustStop.
 */
#include "economy/FishStall.h"

#include "boat/PlayerBoatController.h"
#include "economy/CurrencyManager.h"
#include "fishing/Fish.h"
#include "fishing/FishData.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerEventSender.h"
#include "utils/GenericCoroutines.h"

namespace Corvale::Brinholt {

using CorvaleResources::CorvaleUtils::GenericCoroutines;
using Platform::Ref;
using Platform::Transform;

namespace {
bool IsPlayer(Platform::Collider* other) {
    return other && other->GetSceneObject()->CompareTag("Player");
}
}  // namespace

void FishStall::OnCreate() {
    PlayerBoatController::OnConfirmFishStall.Join<&FishStall::HandleTransactionConfirmed>(this);
    // Without a circle the stall makes no proposals, but it still listens for confirmations.
    if (Platform::TriggerEventSender* circle = interactionCircle.Get()) {
        circle->OnEnter.Join<&FishStall::HandleCircleEnter>(this);
        circle->OnExit.Join<&FishStall::HandleCircleExit>(this);
    }
    joined_ = true;
}

void FishStall::OnDestroy() {
    // Keeps each Leave paired with a Join: nothing is undone if OnCreate has not run, or twice.
    if (!joined_) return;
    PlayerBoatController::OnConfirmFishStall.Leave<&FishStall::HandleTransactionConfirmed>(this);
    if (Platform::TriggerEventSender* circle = interactionCircle.Get()) {
        circle->OnEnter.Leave<&FishStall::HandleCircleEnter>(this);
        circle->OnExit.Leave<&FishStall::HandleCircleExit>(this);
    }
    joined_ = false;
}

void FishStall::HandleCircleEnter(Platform::Collider* other) {
    if (!IsPlayer(other) || PlayerBoatController::IsSellingFish()) return;
    if (OnTransactionProposal.HasSubscribers()) OnTransactionProposal.Raise(this);
}

// Any stall the boat leaves while a sale runs somewhere stops its own next run at once.
void FishStall::HandleCircleExit(Platform::Collider* other) {
    // Outside a sale the flag stays untouched; set then, it would end the next run before its
    // first fish.
    if (IsPlayer(other) && PlayerBoatController::IsSellingFish()) mustStop = true;
}

void FishStall::HandleTransactionConfirmed(FishStall* fishStall, std::vector<Transform*> fishList) {
    // The event is static and shared by the stalls, so each one has to pick out the confirmations
    // meant for it.
    if (fishStall != this) return;
    // Checked references: fish may be destroyed while the run waits between departures.
    std::vector<Ref<Transform>> list(fishList.begin(), fishList.end());
    // The routine takes the list by value, so it owns the references for as long as it is
    // suspended.
    StartRoutine(FishTrade(std::move(list)));
}

Platform::Routine FishStall::FishTrade(std::vector<Ref<Transform>> fishList) {
    size_t next = 0;
    for (;;) {
        while (next < fishList.size() && !fishList[next]) ++next;  // gone since the list was made
        // Tested before the first departure and again after each wait. A stop abandons only fish
        // that have not left; those already flying still arrive and pay.
        if (next >= fishList.size() || mustStop) {
            mustStop = false;
            // The wait also follows the last fish, so with the defaults this comes 0.2 s after its
            // departure, about 0.3 s before it lands and pays.
            if (OnTransactionEnd.HasSubscribers()) OnTransactionEnd.Raise();
            co_return;
        }
        // Not null: the loop above has just checked this entry, and the routine has not been
        // suspended since.
        Transform* fish = fishList[next].Get();
        ++next;
        Platform::Log::Info(fish->GetSceneObject()->Name());
        // The container recognises its fish by the parent it still has here: raise, then re-parent.
        if (OnFishSold.HasSubscribers()) OnFishSold.Raise(fish);
        fish->SetParent(GetTransform(), true);
        // The flight outlasts this step, so the callback holds checked references and does nothing
        // if the stall or the fish is gone by then.
        Ref<FishStall> self = this;
        Ref<Transform> flying = fish;
        GenericCoroutines::MoveTo(
            fish, shipFlyingDuration, fishEndPoint.Get(),
            [self, flying] {
                if (FishStall* s = self.Get()) s->FishCallback(flying);
            },
            this);
        co_await GenericCoroutines::WaitForSeconds(timeBetweenFish);
    }
}

void FishStall::FishCallback(Ref<Transform> fish) {
    Transform* t = fish.Get();
    if (!t) return;
    const Fish* f = t->GetSceneObject()->GetComponent<Fish>();
    {
        // The value and the fish's leaving the kept catch in one commit: a kill while the fish
        // flies leaves it aboard and unpaid, never paid and aboard or gone and unpaid.
        Platform::Preferences::Transaction sale;
        // A fish without a Fish component or data pays nothing and raises no OnFishPaid, yet it is
        // still delivered and destroyed.
        if (f && f->FishData()) {
            CurrencyManager::SetCurrency(
                Platform::MathUtil::SaturatingAdd(CurrencyManager::Currency(), f->FishData()->SellValue));
            if (OnFishPaid.HasSubscribers()) OnFishPaid.Raise(t);
        }
        if (OnFishDelivered.HasSubscribers()) OnFishDelivered.Raise(t);
    }
    // Comes after both events, because their handlers receive a pointer to this fish.
    Platform::Engine::Get().Destroy(t->GetSceneObject());
    if (Platform::Animator* a = animator.Get()) a->SetTrigger("Interaction");
}

void FishStall::Register(Platform::TypeRegistry& r) {
    r.AddComponent<FishStall>("FishStall")
        .Inherits("Building")
        .Field("timeBetweenFish", &FishStall::timeBetweenFish)
        .Field("shipFlyingDuration", &FishStall::shipFlyingDuration)
        .Field("interactionCircle", &FishStall::interactionCircle)
        .Field("fishEndPoint", &FishStall::fishEndPoint)
        .Field("animator", &FishStall::animator);
}

}  // namespace Corvale::Brinholt
