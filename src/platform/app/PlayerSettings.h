#pragma once

namespace Platform {

// The player's settings of the platform's services: sound effects, music and vibration on or off,
// and the frame-rate cap of a window (30 or 60 frames a second, to save a phone's battery). They
// live in the preferences store under global keys (not scoped to a level), as ints: 1 or 0, and
// 30 or 60. A key that is missing, of another type or holding another number reads as the default
// (everything on, 60). Setting one stores it at once and applies it.
//
// Applying: sound effects set the volume of the Effects and Interface groups (Audio), music that
// of the Music group, vibration enables Haptics; the application's frame loop reads the cap.
class PlayerSettings {
public:
    static constexpr const char* SoundEffectsKey = "SoundEffects";
    static constexpr const char* MusicKey = "Music";
    static constexpr const char* VibrationKey = "Vibration";
    static constexpr const char* FrameRateCapKey = "FrameRateCap";

    // Reads every setting from the bound store and applies them (start-up; a new store).
    static void Load();

    static bool SoundEffects();
    static bool Music();
    static bool Vibration();
    static int FrameRateCap();  // 30 or 60

    static void SetSoundEffects(bool on);
    static void SetMusic(bool on);
    static void SetVibration(bool on);
    // 30 or 60; any other number is refused (left as it was).
    static void SetFrameRateCap(int fps);

    // Pushes the current values to Audio and Haptics (after a backend was bound).
    static void Apply();
};

}  // namespace Platform
