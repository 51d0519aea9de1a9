#pragma once
#include "platform/app/PlayerSettings.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/input/Haptics.h"
#include "platform/input/RecordingHaptics.h"

namespace Testing {

// Binds the headless sound and vibration backends while alive, with the player's settings read
// from the bound store; leaves the audio layer and the settings as a new run finds them.
struct AudioRecording {
    AudioRecording() {
        Platform::Audio::Reset();
        Platform::Audio::SetBackend(&audio);
        Platform::Haptics::SetBackend(&haptics);
        Platform::PlayerSettings::Load();
    }
    ~AudioRecording() {
        Platform::Audio::Reset();
        Platform::Haptics::SetBackend(nullptr);
        Platform::Haptics::SetEnabled(true);
    }
    AudioRecording(const AudioRecording&) = delete;
    AudioRecording& operator=(const AudioRecording&) = delete;

    Platform::RecordingAudio audio;
    Platform::RecordingHaptics haptics;
};

}  // namespace Testing
