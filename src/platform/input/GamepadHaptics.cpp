/*
 * Hands each pulse to the input system with strength and seconds unchanged.
 */
#include "platform/input/GamepadHaptics.h"

#include "platform/input/InputSystem.h"

namespace Platform {

void GamepadHaptics::Pulse(float strength, float seconds) {
    input_.RumbleGamepad(strength, seconds);
}

}  // namespace Platform
