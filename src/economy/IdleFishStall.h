#pragma once
#include <vector>

#include "economy/Building.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/StaticEvent.h"
#include "platform/core/Template.h"

namespace Platform {
class Collider;
class SceneObject;
class Transform;
class TriggerEventSender;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// A stall that produces fish by itself and hands them to the player's boat inside its circle.
// Production: one fish each time more than fishInterval seconds of unpaused play have gone by, up
// to maxFishCount waiting. Hand-over: newest first, one every intervalFishCollect seconds, while the
// boat has cargo space. A hand-over that ended by itself (stall empty, cargo full) starts again
// only after the boat has left the circle and come back. Produced fish are not saved.
class IdleFishStall : public Building {
public:
    // Asks the player's boat to take this fish into its cargo.
    static inline Platform::StaticEvent<Platform::SceneObject*> OnMustCollectFish;

    // The waiting fish, oldest first.
    const std::vector<Platform::Ref<Platform::SceneObject>>& FishList() const { return fishList; }
    float FishTimer() const { return fishTimer; }
    float FishInterval() const { return fishInterval; }
    const Platform::TemplateRef& CollectableFishTemplate() const { return collectableFishTemplate; }

    // The circle the player's boat enters (bots and tools find the place through it).
    Platform::TriggerEventSender* InteractionCircle() const { return interactionCircle.Get(); }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void HandleCircleEnter(Platform::Collider* other);
    void HandleCircleExit(Platform::Collider* other);
    void ProduceFish();
    Platform::Routine SendFish();

    Platform::Ref<Platform::Transform> fishSpawnPoint;
    float fishInterval = 3.0f;  // seconds
    Platform::TemplateRef collectableFishTemplate;
    Platform::Ref<Platform::TriggerEventSender> interactionCircle;
    float intervalFishCollect = 0.25f;  // seconds between two fish handed over
    int maxFishCount = 20;
    float fishTimer = 0.0f;
    std::vector<Platform::Ref<Platform::SceneObject>> fishList;
    Platform::RoutineId sendFishRoutine;  // the last hand-over started, until the boat leaves

    bool joined_ = false;
};

}  // namespace Corvale::Brinholt
