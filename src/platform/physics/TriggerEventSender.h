#pragma once
#include "platform/Component.h"
#include "platform/StaticEvent.h"
#include "platform/physics/ITriggerListener.h"

namespace Platform {

class TypeRegistry;
class Collider;

// Put on a trigger volume's object: forwards the volume's enter, stay (once per physics step) and
// exit to whoever joined the three callbacks, each with the other collider. Each callback is a
// multicast list with the join, leave and raise rules of StaticEvent (a listener joins on creation
// and leaves when destroyed); nothing is called while a list is empty.
//   sender->OnEnter.Join<&FishStall::HandleEnter>(this);
//   sender->OnEnter.Leave<&FishStall::HandleEnter>(this);
class TriggerEventSender final : public Component, public ITriggerListener {
public:
    static void Register(TypeRegistry& r);

    StaticEvent<Collider*> OnEnter;
    StaticEvent<Collider*> OnStay;
    StaticEvent<Collider*> OnExit;

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
};

}  // namespace Platform
