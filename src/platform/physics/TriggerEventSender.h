#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Component.h"
#include "platform/StaticEvent.h"
#include "platform/physics/ITriggerListener.h"

namespace Platform {

class TypeRegistry;
class Collider;
class TriggerEventSender;

// One of a TriggerEventSender's callbacks: a StaticEvent<Collider*> (same join, leave and raise
// rules) that tells the physics world when it gains its first handler or loses its last, so the
// world knows which events of trigger volumes anybody hears. It does not know its sender (a
// pointer each would make every sender larger): a change makes the world learn again who hears
// what, which is rare once a level runs.
class TriggerCallback {
public:
    template <auto Method, class L>
    void Join(L* listener) {
        Edit([&] { event_.template Join<Method>(listener); });
    }
    template <auto Method, class L>
    void Leave(L* listener) {
        Edit([&] { event_.template Leave<Method>(listener); });
    }
    void JoinFunction(const void* owner, std::function<void(Collider*)> fn) {
        Edit([&] { event_.JoinFunction(owner, std::move(fn)); });
    }
    void LeaveFunction(const void* owner) {
        Edit([&] { event_.LeaveFunction(owner); });
    }
    bool HasSubscribers() const { return event_.HasSubscribers(); }
    size_t SubscriberCount() const { return event_.SubscriberCount(); }

private:
    friend class TriggerEventSender;
    TriggerCallback() = default;
    TriggerCallback(const TriggerCallback&) = delete;
    TriggerCallback& operator=(const TriggerCallback&) = delete;
    template <class F>
    void Edit(F&& edit);
    void Raise(Collider* other) {
        if (event_.HasSubscribers()) event_.Raise(other);
    }

    StaticEvent<Collider*> event_;
};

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

    TriggerCallback OnEnter;
    TriggerCallback OnStay;
    TriggerCallback OnExit;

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
    static void CallbackChanged() { NoteChange(); }
    void HearingChanged();
};

template <class F>
void TriggerCallback::Edit(F&& edit) {
    bool had = event_.HasSubscribers();
    edit();
    if (had != event_.HasSubscribers()) TriggerEventSender::CallbackChanged();
}

}  // namespace Platform
