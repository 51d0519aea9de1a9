#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Platform {

// The headless backend: plays nothing and keeps a list of what it was asked to play, so tests can
// check which sounds a run played. It checks each file as a device would (a WAV that SDL can
// decode), so a bad file is reported and silent here too. Also the silent stand-in when a window
// has no audio device.
class RecordingAudio final : public AudioBackend {
public:
    struct Played {
        std::string name;
        SoundGroup group = SoundGroup::Effects;
        float volume = 1.0f;  // of the play itself; the group's volume is apart
        long frame = 0;       // the engine's frame count then (0 without an engine)
    };

    bool Load(const std::string& name, const std::string& path, bool music, std::string& error) override;
    void Play(const std::string& name, SoundGroup group, float volume) override;
    void SetGroupVolume(SoundGroup group, float volume) override;
    void PlayMusic(const std::string& name, float volume) override;
    void StopMusic() override;

    // Effects started, in order (music starts are in MusicStarts).
    const std::vector<Played>& Effects() const { return effects_; }
    std::vector<std::string> EffectNames() const;
    const std::vector<std::string>& MusicStarts() const { return musicStarts_; }
    const std::string& Music() const { return music_; }  // looping now; "" for none
    float GroupVolume(SoundGroup g) const { return volume_[static_cast<size_t>(g)]; }
    void Clear();

private:
    std::vector<Played> effects_;
    std::vector<std::string> musicStarts_;
    std::string music_;
    float volume_[kSoundGroupCount] = {1.0f, 1.0f, 1.0f};
};

}  // namespace Platform
