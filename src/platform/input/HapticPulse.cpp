/*
 * Registers the component's fields and Play by name, so authored data can set and trigger them.
 */
#include "platform/input/HapticPulse.h"

#include "platform/core/TypeRegistry.h"
#include "platform/input/Haptics.h"

namespace Platform {

void HapticPulse::Register(TypeRegistry& r) {
    r.AddComponent<HapticPulse>("HapticPulse")
        .Field("strength", &HapticPulse::strength)
        .Field("duration", &HapticPulse::duration)
        .Operation("Play", &HapticPulse::Play);
}

void HapticPulse::Play() {
    // An inactive or disabled component ignores Play.
    if (IsActiveAndEnabled()) Haptics::Pulse(strength, duration);
}

}  // namespace Platform
