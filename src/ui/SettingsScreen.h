#pragma once
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "ui/ScreenUI.h"

namespace Platform {
class Image;
class TextLabel;
}  // namespace Platform

namespace Corvale::Brinholt {

// The settings overlay a level's gear button opens: sound effects, music and vibration on or off,
// and the frame-rate cap (30 or 60). The values are the platform's player settings (global keys of
// the preferences store), so they hold in every level and after a restart. Each switch shows its
// state in an authored label ("ON" / "OFF", "60 FPS" / "30 FPS") and the colour of its authored
// image (onColor / offColor; the frame-rate switch is always onColor).
//
// Open pauses a running level while the overlay shows; Close unpauses it again, but only if Open
// paused it (the start prompt, or a won or lost level, stays paused).
class SettingsScreen : public ScreenUI {
public:
    void Open();
    void Close();
    void ToggleSoundEffects();
    void ToggleMusic();
    void ToggleVibration();
    void ToggleFrameRateCap();
    bool IsOpen() const { return open_; }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;

private:
    // Labels and colours from the current settings.
    void Refresh();

    Platform::Ref<Platform::Image> soundEffectsSwitch, musicSwitch, vibrationSwitch, frameRateSwitch;
    Platform::Ref<Platform::TextLabel> soundEffectsLabel, musicLabel, vibrationLabel, frameRateLabel;
    Platform::Color onColor{0.30f, 0.85f, 0.39f, 1.0f};
    Platform::Color offColor{0.45f, 0.50f, 0.58f, 1.0f};

    bool open_ = false;
    bool pausedByOpen_ = false;
};

}  // namespace Corvale::Brinholt
