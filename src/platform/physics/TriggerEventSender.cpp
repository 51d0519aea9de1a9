#include "platform/physics/TriggerEventSender.h"

#include "platform/TypeRegistry.h"

namespace Platform {

void TriggerEventSender::Register(TypeRegistry& r) { r.AddComponent<TriggerEventSender>("TriggerEventSender"); }

void TriggerEventSender::OnTriggerEnter(Collider* other) {
    if (OnEnter.HasSubscribers()) OnEnter.Raise(other);
}
void TriggerEventSender::OnTriggerStay(Collider* other) {
    if (OnStay.HasSubscribers()) OnStay.Raise(other);
}
void TriggerEventSender::OnTriggerExit(Collider* other) {
    if (OnExit.HasSubscribers()) OnExit.Raise(other);
}

}  // namespace Platform
