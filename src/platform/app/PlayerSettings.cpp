/*
 * Holds the player's choices in one static Values, which the getters read without touching the
 * store. Load fills it from the preferences, replacing bad entries with defaults, and each setter
 * changes the value and the store together. Apply then passes the switches on to Audio and
 * Haptics.
 */
#include "platform/app/PlayerSettings.h"

#include "platform/audio/Audio.h"
#include "platform/core/Preferences.h"
#include "platform/input/Haptics.h"

namespace Platform {

namespace {
struct Values {
    bool soundEffects = true;
    bool music = true;
    bool vibration = true;
    int frameRateCap = 60;
};
// Built on first use, so the getters return the defaults even before Load.
Values& V() {
    static Values v;
    return v;
}

bool ReadSwitch(const char* key, bool def) {
    // An int of another value, or a value of another type (which reads as the sentinel), is the default.
    const int v = Preferences::GetInt(key, -1);
    // A stored 0 is off even where the default is on; 7 or the sentinel -1 gives def.
    return v == 0 || v == 1 ? v == 1 : def;
}
}  // namespace

void PlayerSettings::Load() {
    // Fresh defaults, not the values now held, so loading from a new store doesn't carry over
    // settings from the last one.
    const Values def;
    Values& v = V();
    v.soundEffects = ReadSwitch(SoundEffectsKey, def.soundEffects);
    v.music = ReadSwitch(MusicKey, def.music);
    v.vibration = ReadSwitch(VibrationKey, def.vibration);
    const int cap = Preferences::GetInt(FrameRateCapKey, -1);
    v.frameRateCap = cap == 30 || cap == 60 ? cap : def.frameRateCap;
    Apply();
}

bool PlayerSettings::SoundEffects() {
    return V().soundEffects;
}
bool PlayerSettings::Music() {
    return V().music;
}
bool PlayerSettings::Vibration() {
    return V().vibration;
}
int PlayerSettings::FrameRateCap() {
    return V().frameRateCap;
}

void PlayerSettings::SetSoundEffects(bool on) {
    V().soundEffects = on;
    Preferences::SetInt(SoundEffectsKey, on ? 1 : 0);
    Apply();
}

void PlayerSettings::SetMusic(bool on) {
    V().music = on;
    Preferences::SetInt(MusicKey, on ? 1 : 0);
    Apply();
}

void PlayerSettings::SetVibration(bool on) {
    V().vibration = on;
    Preferences::SetInt(VibrationKey, on ? 1 : 0);
    Apply();
}

void PlayerSettings::SetFrameRateCap(int fps) {
    if (fps != 30 && fps != 60) return;
    V().frameRateCap = fps;
    // No Apply here, because it pushes nothing for the cap.
    Preferences::SetInt(FrameRateCapKey, fps);
}

// Pushes every switch even when one changed; a track already playing isn't restarted, because
// Audio compares it with the request first.
void PlayerSettings::Apply() {
    const Values& v = V();
    Audio::SetGroupVolume(SoundGroup::Effects, v.soundEffects ? 1.0f : 0.0f);
    Audio::SetGroupVolume(SoundGroup::Interface, v.soundEffects ? 1.0f : 0.0f);
    Audio::SetGroupVolume(SoundGroup::Music, v.music ? 1.0f : 0.0f);
    Haptics::SetEnabled(v.vibration);
}

}  // namespace Platform
