#include "platform/core/AuthoredEvent.h"

namespace Platform {

void AuthoredEvent::Invoke() const {
    // Copies: a call may load a scene or destroy the object that holds this event.
    auto calls = calls_;
    auto listeners = listeners_;
    for (const Call& c : calls) {
        if (Object* target = Object::Resolve(c.target)) c.operation(target, c.argument);
    }
    for (auto& l : listeners) l();
}

}  // namespace Platform
