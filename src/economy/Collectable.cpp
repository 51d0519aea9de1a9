/*
 * Pays out a collectable once, when a collider tagged Player enters it. The touch starts the
 * animation and the effect and raises the event with value and position; DeactivateVisual destroys
 * the object after delayToDestroyCoin.
 */
#include "economy/Collectable.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "utils/GenericCoroutines.h"

namespace Corvale::Brinholt::CoinUI {

using CorvaleResources::CorvaleUtils::GenericCoroutines;

void Collectable::OnStart() {
    collected = false;
}

void Collectable::OnTriggerEnter(Platform::Collider* other) {
    if (!other || !other->GetSceneObject()->CompareTag("Player") || collected) return;
    // Set before anything else runs: the object stays in the scene during the delay, and a second
    // entry must not pay again.
    collected = true;
    if (Platform::Animator* a = anim.Get()) a->SetTrigger("Collect");
    if (Platform::SceneObject* fx = collectFX.Get()) {
        fx->GetTransform()->SetParent(nullptr, true);  // stays where the coin was taken
        fx->SetActive(true);
    }
    if (OnCollectableCollected.HasSubscribers())
        OnCollectableCollected.Raise(value, GetTransform()->Position());
    // The object may be destroyed before the delay ends; the Ref then yields null and the callback
    // does nothing.
    Platform::Ref<Collectable> self = this;
    GenericCoroutines::DoAfterTime(
        delayToDestroyCoin,
        [self] {
            if (Collectable* c = self.Get()) c->DeactivateVisual();
        },
        this);
}

void Collectable::DeactivateVisual() {
    // Once detached, the effect no longer goes with the collectable, so it is destroyed
    // separately.
    if (Platform::SceneObject* fx = collectFX.Get()) Platform::Engine::Get().Destroy(fx);
    Platform::Engine::Get().Destroy(GetSceneObject());
}

void Collectable::Register(Platform::TypeRegistry& r) {
    r.AddComponent<Collectable>("Collectable")
        .Field("value", &Collectable::value)
        .Field("collectFX", &Collectable::collectFX)
        .Field("anim", &Collectable::anim)
        .Field("delayToDestroyCoin", &Collectable::delayToDestroyCoin)
        .Operation("DeactivateVisual", &Collectable::DeactivateVisual);
}

}  // namespace Corvale::Brinholt::CoinUI
