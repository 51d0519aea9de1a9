#pragma once
#include "platform/core/StaticEvent.h"

namespace Platform {

// A static event that only its owner class may raise; every other class may join, leave and ask
// for subscribers. Same rules as StaticEvent:
//   static inline Platform::OwnedStaticEvent<TouchInput3D> OnInputStart;
template <class Owner, class... Args>
class OwnedStaticEvent : private StaticEvent<Args...> {
    using Base = StaticEvent<Args...>;
    friend Owner;

public:
    using Base::HasSubscribers;
    using Base::Join;
    using Base::JoinFunction;
    using Base::Leave;
    using Base::LeaveFunction;
    using Base::SubscriberCount;
};

}  // namespace Platform
