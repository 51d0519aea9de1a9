#pragma once
#include <vector>

#include "economy/Building.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/StaticEvent.h"

namespace Platform {
class Animator;
class Collider;
class Transform;
class TriggerEventSender;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// Where cargo is sold: the player's boat entering the stall's circle is offered a sale; the fish it
// hands over fly to the stall one by one and each pays its sell value on arrival.
class FishStall : public Building {
public:
    // The player's boat entered this stall's circle while not selling.
    static inline Platform::StaticEvent<FishStall*> OnTransactionProposal;
    // A sale run ended (list used up or the boat left).
    static inline Platform::StaticEvent<> OnTransactionEnd;
    // A fish leaves the cargo for the stall; raised while it is still a child of its container.
    static inline Platform::StaticEvent<Platform::Transform*> OnFishSold;
    // A sold fish reached the stall and its value was credited, in the same commit as what the
    // handlers store (the container forgets the fish only now).
    static inline Platform::StaticEvent<Platform::Transform*> OnFishDelivered;
    // A sold fish reached the counter and its sell value was added to the currency (the coin
    // display counts up now); raised before the fish is destroyed.
    static inline Platform::StaticEvent<Platform::Transform*> OnFishPaid;

    // Addressed: the player's boat accepted this stall's proposal with all the fish it carries.
    void HandleTransactionConfirmed(FishStall* fishStall, std::vector<Platform::Transform*> fishList);
    bool MustStop() const { return mustStop; }

    // The circle the player's boat enters (bots and tools find the place through it).
    Platform::TriggerEventSender* InteractionCircle() const { return interactionCircle.Get(); }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void HandleCircleEnter(Platform::Collider* other);
    void HandleCircleExit(Platform::Collider* other);
    // Uses up the list: one fish every timeBetweenFish seconds, until it is empty or mustStop.
    Platform::Routine FishTrade(std::vector<Platform::Ref<Platform::Transform>> fishList);
    // A sold fish reached fishEndPoint: it pays and goes.
    void FishCallback(Platform::Ref<Platform::Transform> fish);

    float timeBetweenFish = 0.2f;     // seconds between two departures
    float shipFlyingDuration = 0.5f;  // seconds of one fish's flight to the stall
    Platform::Ref<Platform::TriggerEventSender> interactionCircle;
    Platform::Ref<Platform::Transform> fishEndPoint;
    Platform::Ref<Platform::Animator> animator;
    bool mustStop = false;  // cleared only when a sale run ends

    bool joined_ = false;
};

}  // namespace Corvale::Brinholt
