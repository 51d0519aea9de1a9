#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"

namespace Platform {
class Animator;
class Collider;
class TriggerEventSender;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// The workshop on the shore: the upgrade screen shows while the player's boat is in its circle,
// and the workshop reacts ("Interaction") to every purchase.
class BoatWorkshop : public Platform::Component {
public:
    static inline Platform::StaticEvent<> OnMustShowUpgradeScreen;
    static inline Platform::StaticEvent<> OnMustHideUpgradeScreen;

    // The circle the player's boat enters (bots and tools find the place through it).
    Platform::TriggerEventSender* InteractionCircle() const { return interactionCircle.Get(); }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void HandleCircleEnter(Platform::Collider* other);
    void HandleCircleExit(Platform::Collider* other);
    void HandleUpgradeBought();

    Platform::Ref<Platform::Animator> animator;
    Platform::Ref<Platform::TriggerEventSender> interactionCircle;

    bool joined_ = false;
};

}  // namespace Corvale::Brinholt
