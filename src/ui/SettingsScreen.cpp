/*
 * Runs the settings overlay: it opens and closes the screen, pauses the level around it, and flips
 * the stored player settings. The settings are not copied here; each toggle writes the new value
 * and then calls Refresh, which reads them all again and redraws the switches. Two flags carry
 * state from Open to Close: whether the overlay is open, and whether opening it caused the pause.
 */
#include "ui/SettingsScreen.h"

#include "flow/LevelManager.h"
#include "platform/app/PlayerSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace Corvale::Brinholt {

using Platform::PlayerSettings;

// Makes the switches match the stored settings from the start, before the overlay is first opened.
void SettingsScreen::OnCreate() {
    Refresh();
}

void SettingsScreen::Open() {
    // A second Open must not recompute the flag: it would find the level already paused by the
    // first, store false, and Close would then leave the level paused.
    if (!open_) {
        // The instance test comes first, so the pause state is asked for only when there is a
        // level.
        pausedByOpen_ = LevelManager::IsInstanced() && !LevelManager::GameIsPaused();
        if (pausedByOpen_) LevelManager::PauseGame(true);
    }
    open_ = true;
    Refresh();
    Show();
}

void SettingsScreen::Close() {
    // Without this, closing an overlay that is not open would still hide its children.
    if (!open_) return;
    open_ = false;
    Hide();
    // The level may have been won, lost or reloaded meanwhile: unpause only what Open paused.
    if (pausedByOpen_ && LevelManager::GameIsPaused() && !LevelManager::GameIsWon() &&
        !LevelManager::GameIsLost())
        LevelManager::PauseGame(false);
    // Cleared even when the level was not unpaused, so that this pause cannot affect a later
    // Close.
    pausedByOpen_ = false;
}

void SettingsScreen::ToggleSoundEffects() {
    PlayerSettings::SetSoundEffects(!PlayerSettings::SoundEffects());
    Refresh();
}

void SettingsScreen::ToggleMusic() {
    PlayerSettings::SetMusic(!PlayerSettings::Music());
    Refresh();
}

void SettingsScreen::ToggleVibration() {
    PlayerSettings::SetVibration(!PlayerSettings::Vibration());
    Refresh();
}

void SettingsScreen::ToggleFrameRateCap() {
    // Anything other than 60 becomes 60, so 30 gives 60 and 60 gives 30.
    PlayerSettings::SetFrameRateCap(PlayerSettings::FrameRateCap() == 60 ? 30 : 60);
    Refresh();
}

void SettingsScreen::Refresh() {
    // Image and label are tested separately, so a switch may lack either one.
    auto show = [this](Platform::Image* image, Platform::TextLabel* label, bool on, const char* onText,
                       const char* offText) {
        if (image) image->SetColor(on ? onColor : offColor);
        if (label) label->SetText(on ? onText : offText);
    };
    show(soundEffectsSwitch.Get(), soundEffectsLabel.Get(), PlayerSettings::SoundEffects(), "ON", "OFF");
    show(musicSwitch.Get(), musicLabel.Get(), PlayerSettings::Music(), "ON", "OFF");
    show(vibrationSwitch.Get(), vibrationLabel.Get(), PlayerSettings::Vibration(), "ON", "OFF");
    // Always passed as on, so the empty off text is never shown; the label itself carries the
    // value, and any cap other than 30 reads "60 FPS".
    show(frameRateSwitch.Get(), frameRateLabel.Get(), true,
         PlayerSettings::FrameRateCap() == 30 ? "30 FPS" : "60 FPS", "");
}

void SettingsScreen::Register(Platform::TypeRegistry& r) {
    r.AddComponent<SettingsScreen>("SettingsScreen")
        .Inherits("ScreenUI")
        .Field("soundEffectsSwitch", &SettingsScreen::soundEffectsSwitch)
        .Field("musicSwitch", &SettingsScreen::musicSwitch)
        .Field("vibrationSwitch", &SettingsScreen::vibrationSwitch)
        .Field("frameRateSwitch", &SettingsScreen::frameRateSwitch)
        .Field("soundEffectsLabel", &SettingsScreen::soundEffectsLabel)
        .Field("musicLabel", &SettingsScreen::musicLabel)
        .Field("vibrationLabel", &SettingsScreen::vibrationLabel)
        .Field("frameRateLabel", &SettingsScreen::frameRateLabel)
        .Field("onColor", &SettingsScreen::onColor)
        .Field("offColor", &SettingsScreen::offColor)
        .Operation("Open", &SettingsScreen::Open)
        .Operation("Close", &SettingsScreen::Close)
        .Operation("ToggleSoundEffects", &SettingsScreen::ToggleSoundEffects)
        .Operation("ToggleMusic", &SettingsScreen::ToggleMusic)
        .Operation("ToggleVibration", &SettingsScreen::ToggleVibration)
        .Operation("ToggleFrameRateCap", &SettingsScreen::ToggleFrameRateCap);
}

}  // namespace Corvale::Brinholt
