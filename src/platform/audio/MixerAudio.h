#pragma once
#include <array>
#include <map>
#include <string>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace Platform {

// The device backend on SDL_mixer: effects are decoded once into memory and mixed on 16 channels
// (12 for Effects, 4 for Interface, so a burst of game sounds never silences a button); the music
// is streamed from its file and loops. One at a time; Open before use, everything is released by
// the destructor.
class MixerAudio final : public AudioBackend {
public:
    MixerAudio() = default;
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Opens the default output device. False, with `error` saying why, when there is none (the
    // audio library's own complaints about missing sound cards are kept off standard error).
    bool Open(std::string& error);

    bool Load(const std::string& name, const std::string& path, bool music, std::string& error) override;
    void Play(const std::string& name, SoundGroup group, float volume) override;
    void SetGroupVolume(SoundGroup group, float volume) override;
    void PlayMusic(const std::string& name, float volume) override;
    void StopMusic() override;

    static constexpr int kEffectChannels = 12;
    static constexpr int kInterfaceChannels = 4;

private:
    void ApplyChannelVolume(int channel);

    bool open_ = false;
    bool initedAudio_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    std::array<float, kSoundGroupCount> groupVolume_{1.0f, 1.0f, 1.0f};
    std::array<float, kEffectChannels + kInterfaceChannels> playVolume_{};
    float musicVolume_ = 1.0f;
};

}  // namespace Platform
