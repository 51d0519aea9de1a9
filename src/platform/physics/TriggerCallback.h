#pragma once
#include <cstddef>
#include <functional>
#include <utility>

#include "platform/core/StaticEvent.h"

namespace Platform {

class Collider;

class TriggerEventSender;

// One of a TriggerEventSender's callbacks: a StaticEvent<Collider*> (same join, leave and raise
// rules) that tells the physics world, through its sender, when it gains its first handler or
// loses its last, so the world knows which events of its object's trigger volumes anybody hears
// (a fish that is spawned or caught changes its own object's only).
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
    explicit TriggerCallback(TriggerEventSender* sender) : sender_(sender) {}
    TriggerCallback(const TriggerCallback&) = delete;
    TriggerCallback& operator=(const TriggerCallback&) = delete;
    // Tells the sender when the list gains its first handler or loses its last.
    template <class F>
    void Edit(F&& edit) {
        bool had = event_.HasSubscribers();
        edit();
        if (had != event_.HasSubscribers()) SubscribersChanged();
    }
    void SubscribersChanged();
    void Raise(Collider* other) {
        if (event_.HasSubscribers()) event_.Raise(other);
    }

    StaticEvent<Collider*> event_;
    TriggerEventSender* sender_;
};

}  // namespace Platform
