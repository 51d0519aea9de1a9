#pragma once

namespace Platform {

// What makes the player feel a pulse: a game controller's rumble (GamepadHaptics) or a record of
// the requests (RecordingHaptics, headless runs).
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // `strength` 0..1, `seconds` above 0.
    virtual void Pulse(float strength, float seconds) = 0;
};

// The game's entry point to vibration: forwarded to one bound backend while vibration is enabled
// (the player's setting); unbound or disabled, nothing happens.
class Haptics {
public:
    static void SetBackend(HapticsBackend* backend);  // not owned
    static HapticsBackend* Backend();
    static void SetEnabled(bool enabled);
    static bool Enabled();
    static void Pulse(float strength, float seconds);
};

}  // namespace Platform
