#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"
#include "platform/core/Vector3.h"
#include "platform/physics/ITriggerListener.h"

namespace Platform {
class Animator;
class Collider;
class SceneObject;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt::CoinUI {

// A coin lying in the level, picked up once on contact with the player's boat (through the coin's
// own trigger volume). Picking it up shows its value; it does not change the currency. The coin and
// its effect are removed delayToDestroyCoin seconds after the pick-up.
class Collectable : public Platform::Component, public Platform::ITriggerListener {
public:
    // (value, world position at pick-up).
    static inline Platform::StaticEvent<int, Platform::Vector3> OnCollectableCollected;

    bool Collected() const { return collected; }
    void DeactivateVisual();

    void OnTriggerEnter(Platform::Collider* other) override;

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnStart() override;

private:
    int value = 1;
    Platform::Ref<Platform::SceneObject> collectFX;  // may be empty
    Platform::Ref<Platform::Animator> anim;
    float delayToDestroyCoin = 0.5f;  // seconds
    bool collected = false;
};

}  // namespace Corvale::Brinholt::CoinUI
