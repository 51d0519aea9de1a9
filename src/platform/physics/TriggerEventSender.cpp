/*
 * Works out which trigger events a sender has handlers for, and notifies the current physics world
 * when enabling or disabling may change that answer.
 */
#include "platform/physics/TriggerEventSender.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

TriggerEventSender::TriggerEventSender() : ITriggerListener(SelfReporting{}) {}

void TriggerEventSender::Register(TypeRegistry& r) {
    r.AddComponent<TriggerEventSender>("TriggerEventSender");
}

uint8_t TriggerEventSender::Hearing() const {
    if (!IsActiveAndEnabled()) return 0;
    // Each list contributes its own bit: handlers on OnEnter and OnExit alone give 1 | 4 = 5.
    return (OnEnter.HasSubscribers() ? kHearsEnter : 0) | (OnStay.HasSubscribers() ? kHearsStay : 0) |
           (OnExit.HasSubscribers() ? kHearsExit : 0);
}

// Enabling and disabling cover being added, destroyed and the object's (de)activation too.
void TriggerEventSender::OnEnable() {
    HearingChanged();
}
void TriggerEventSender::OnDisable() {
    HearingChanged();
}

void TriggerEventSender::HearingChanged() {
    // Without a current world or an owning object, the report is skipped.
    if (PhysicsWorld* w = PhysicsWorld::Current())
        if (SceneObject* o = GetSceneObject()) w->ListenersChanged(o);
}

}  // namespace Platform
