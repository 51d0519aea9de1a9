/*
 * Holds one backend pointer and one enabled flag for the whole program and filters pulses through
 * both.
 */
#include "platform/input/Haptics.h"

#include <algorithm>

namespace Platform {

namespace {
// Not owned: unbind it before the backend is destroyed.
HapticsBackend* gBackend = nullptr;
bool gEnabled = true;
}  // namespace

void Haptics::SetBackend(HapticsBackend* backend) {
    gBackend = backend;
}
HapticsBackend* Haptics::Backend() {
    return gBackend;
}
void Haptics::SetEnabled(bool enabled) {
    gEnabled = enabled;
}
bool Haptics::Enabled() {
    return gEnabled;
}

void Haptics::Pulse(float strength, float seconds) {
    if (!gBackend || !gEnabled || seconds <= 0.0f || strength <= 0.0f) return;
    // A request of 1.5 for 5 seconds arrives as 1 for 2 seconds.
    gBackend->Pulse(std::min(strength, 1.0f), std::min(seconds, 2.0f));
}

}  // namespace Platform
