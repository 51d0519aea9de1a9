#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/physics/TriggerCallback.h"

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
    // The kinds of event a listener hears, as bits.
    enum : uint8_t { kHearsEnter = 1, kHearsStay = 2, kHearsExit = 4 };

    TriggerEventSender();
    static void Register(TypeRegistry& r);

    TriggerCallback OnEnter{this};
    TriggerCallback OnStay{this};
    TriggerCallback OnExit{this};

    void OnTriggerEnter(Collider* other) override { OnEnter.Raise(other); }
    void OnTriggerStay(Collider* other) override { OnStay.Raise(other); }
    void OnTriggerExit(Collider* other) override { OnExit.Raise(other); }

    // The kinds whose callback has a handler, while the sender is enabled on an active object;
    // 0 otherwise. Every change of it is reported to the physics world.
    uint8_t Hearing() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class TriggerCallback;
    void HearingChanged();
};

}  // namespace Platform
