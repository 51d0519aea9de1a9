/*
 * Runs a producer and a consumer over one list: the timer in OnUpdate appends fish at the back,
 * and the SendFish routine takes them from the back while the player is in the circle.
 * sendFishRoutine is set on entry and cleared on exit, which keeps it to one hand-over at a time.
 * Fish destroyed elsewhere leave empty references behind, so both sides sweep the list before
 * using it.
 */
#include "economy/IdleFishStall.h"

#include "boat/PlayerBoatController.h"
#include "flow/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerEventSender.h"
#include "utils/GenericCoroutines.h"

namespace Corvale::Brinholt {

using CorvaleResources::CorvaleUtils::GenericCoroutines;
using Platform::SceneObject;

namespace {
bool IsPlayer(Platform::Collider* other) {
    return other && other->GetSceneObject()->CompareTag("Player");
}
}  // namespace

void IdleFishStall::OnCreate() {
    // Without a circle the stall still produces fish but never starts a hand-over.
    if (Platform::TriggerEventSender* circle = interactionCircle.Get()) {
        circle->OnEnter.Join<&IdleFishStall::HandleCircleEnter>(this);
        circle->OnExit.Join<&IdleFishStall::HandleCircleExit>(this);
    }
    joined_ = true;
}

void IdleFishStall::OnDestroy() {
    if (!joined_) return;
    if (Platform::TriggerEventSender* circle = interactionCircle.Get()) {
        circle->OnEnter.Leave<&IdleFishStall::HandleCircleEnter>(this);
        circle->OnExit.Leave<&IdleFishStall::HandleCircleExit>(this);
    }
    joined_ = false;
}

void IdleFishStall::OnUpdate() {
    if (LevelManager::GameIsPaused()) return;
    fishTimer += Platform::Time::DeltaTime();
    // Strictly greater: with a 3 s interval and frames of 0.5 s, the sixth frame reaches exactly
    // 3.0 and the seventh produces the fish.
    if (fishTimer > fishInterval) {
        fishTimer = 0.0f;  // the excess is dropped
        ProduceFish();
    }
}

// A full stall still resets its timer: the next fish comes a whole interval after room is made.
void IdleFishStall::ProduceFish() {
    // Swept before counting, so destroyed fish take up no room: 20 entries with 3 gone count as
    // 17.
    std::erase_if(fishList, [](const Platform::Ref<SceneObject>& f) { return !f; });
    if (static_cast<int>(fishList.size()) >= maxFishCount || !collectableFishTemplate) return;
    SceneObject* fish =
        Platform::Engine::Get().Instantiate(collectableFishTemplate.tmpl, fishSpawnPoint.Get());
    if (!fish) return;
    fish->GetTransform()->SetLocalPosition(Platform::Vector3::Zero());
    fishList.emplace_back(fish);
}

void IdleFishStall::HandleCircleEnter(Platform::Collider* other) {
    // A second player collider entering during a hand-over starts nothing either.
    if (!IsPlayer(other) || sendFishRoutine) return;
    sendFishRoutine = StartRoutine(SendFish());
}

void IdleFishStall::HandleCircleExit(Platform::Collider* other) {
    if (!IsPlayer(other) || !sendFishRoutine) return;
    // Stopping between two fish loses none: each has left the list and been announced before the
    // routine waits.
    StopRoutine(sendFishRoutine);
    sendFishRoutine = {};
}

Platform::Routine IdleFishStall::SendFish() {
    for (;;) {
        std::erase_if(fishList, [](const Platform::Ref<SceneObject>& f) { return !f; });
        // Asked again for each fish, since the one just handed over may have filled the cargo.
        if (fishList.empty() || !PlayerBoatController::HasCargoSpace()) co_return;
        // The sweep above leaves only live references, so this pointer needs no null test.
        SceneObject* fish = fishList.back().Get();
        if (auto* anim = fish->GetComponentInChildren<Platform::Animator>(true))
            anim->SetBool("IsCatched", true);
        // Removed before the event, so a handler reading FishList() no longer finds this fish
        // among the waiting ones.
        fishList.pop_back();
        if (OnMustCollectFish.HasSubscribers()) OnMustCollectFish.Raise(fish);
        co_await GenericCoroutines::WaitForSeconds(intervalFishCollect);
    }
}

void IdleFishStall::Register(Platform::TypeRegistry& r) {
    // The timer and the waiting fish are run-time state and are not registered.
    r.AddComponent<IdleFishStall>("IdleFishStall")
        .Inherits("Building")
        .Field("fishSpawnPoint", &IdleFishStall::fishSpawnPoint)
        .Field("fishInterval", &IdleFishStall::fishInterval)
        .Field("collectableFishTemplate", &IdleFishStall::collectableFishTemplate)
        .Field("interactionCircle", &IdleFishStall::interactionCircle)
        .Field("intervalFishCollect", &IdleFishStall::intervalFishCollect)
        .Field("maxFishCount", &IdleFishStall::maxFishCount);
}

}  // namespace Corvale::Brinholt
