#pragma once
#include "platform/input/Haptics.h"

namespace Platform {

class InputSystem;

// Vibration through the rumble of the input system's game controller; nothing without one.
class GamepadHaptics final : public HapticsBackend {
public:
    explicit GamepadHaptics(InputSystem& input) : input_(input) {}
    void Pulse(float strength, float seconds) override;

private:
    InputSystem& input_;
};

}  // namespace Platform
