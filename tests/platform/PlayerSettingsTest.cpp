/*
 * Checks how player settings are read from and written to the preferences, through static
 * interfaces only. One test puts a single raw value in the store, loads it and compares all four
 * settings; the other calls the setters and looks at the stored ints, the group volumes and the
 * recorded haptic pulses. The settings outlive a test, so both tests end by wiping the preferences
 * and loading again.
 */
#include <gtest/gtest.h>

#include "platform/app/PlayerSettings.h"
#include "platform/core/Preferences.h"
#include "support/AudioRecording.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {
using PlayerSettingsTest = Testing::EngineFixture;
}

TEST_F(PlayerSettingsTest, AStoredValueOfAnotherTypeOrNumberReadsAsTheDefault) {
    struct Case {
        const char* key;
        std::function<void(const char*)> store;
        bool effects, music, vibration;
        int cap;
    };
    // Only the int 0 turns a switch off: the string "0", the float 0.0 and the int 7 leave
    // SoundEffects true. The other expected values show that one bad key does not disturb its
    // neighbours.
    const std::vector<Case> cases = {
        {"SoundEffects", [](const char* k) { Preferences::SetString(k, "0"); }, true, true, true, 60},
        {"SoundEffects", [](const char* k) { Preferences::SetFloat(k, 0.0f); }, true, true, true, 60},
        {"SoundEffects", [](const char* k) { Preferences::SetInt(k, 7); }, true, true, true, 60},
        {"SoundEffects", [](const char* k) { Preferences::SetInt(k, 0); }, false, true, true, 60},
        {"Music", [](const char* k) { Preferences::SetInt(k, 0); }, true, false, true, 60},
        {"Vibration", [](const char* k) { Preferences::SetInt(k, 0); }, true, true, false, 60},
        {"FrameRateCap", [](const char* k) { Preferences::SetInt(k, 45); }, true, true, true, 60},
        {"FrameRateCap", [](const char* k) { Preferences::SetString(k, "30"); }, true, true, true, 60},
        {"FrameRateCap", [](const char* k) { Preferences::SetInt(k, 30); }, true, true, true, 30},
    };
    for (const Case& c : cases) {
        // Without this wipe, the SoundEffects 0 stored by the fourth row would still be there in
        // the Music row.
        Preferences::DeleteAll();
        c.store(c.key);
        PlayerSettings::Load();
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerSettings::SoundEffects(), c.effects);
        EXPECT_EQ(PlayerSettings::Music(), c.music);
        EXPECT_EQ(PlayerSettings::Vibration(), c.vibration);
        EXPECT_EQ(PlayerSettings::FrameRateCap(), c.cap);
    }
    Preferences::DeleteAll();
    PlayerSettings::Load();
}

TEST_F(PlayerSettingsTest, SettingOneStoresAndAppliesIt) {
    Testing::AudioRecording rec;
    PlayerSettings::SetSoundEffects(false);
    PlayerSettings::SetVibration(false);
    PlayerSettings::SetFrameRateCap(45);  // refused
    PlayerSettings::SetFrameRateCap(30);
    EXPECT_EQ(Preferences::GetInt("SoundEffects", -1), 0);
    EXPECT_EQ(Preferences::GetInt("FrameRateCap", -1), 30);
    EXPECT_EQ(Audio::GroupVolume(SoundGroup::Effects), 0.0f);
    EXPECT_EQ(Audio::GroupVolume(SoundGroup::Interface), 0.0f);
    EXPECT_EQ(Audio::GroupVolume(SoundGroup::Music), 1.0f);
    Haptics::Pulse(1, 0.1f);
    EXPECT_TRUE(rec.haptics.pulses.empty());
    PlayerSettings::SetVibration(true);
    Haptics::Pulse(1, 0.1f);
    EXPECT_EQ(rec.haptics.pulses.size(), 1u);
    Preferences::DeleteAll();
    PlayerSettings::Load();
}
