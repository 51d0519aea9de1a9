#include "platform/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>

namespace Platform {

namespace {
constexpr int kChannels = MixerAudio::kEffectChannels + MixerAudio::kInterfaceChannels;

int GroupTag(SoundGroup g) {
    return g == SoundGroup::Interface ? 1 : 0;
}
int ChannelGroupTag(int channel) {
    return channel < MixerAudio::kEffectChannels ? 0 : 1;
}

// ALSA writes its own lines to standard error when it finds no sound card, before SDL reports the
// failure. SDL loads it at run time, so its handler is set through the same shared library.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilenceAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    // Kept loaded for the process: SDL opens the same library and its handler must stay set.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
}

int MixVolume(float v) {
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}
}  // namespace

MixerAudio::~MixerAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [name, music] : music_) Mix_FreeMusic(music);
    if (open_) Mix_CloseAudio();
    if (initedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::Open(std::string& error) {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    initedAudio_ = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        return false;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    Mix_GroupChannels(0, kEffectChannels - 1, GroupTag(SoundGroup::Effects));
    Mix_GroupChannels(kEffectChannels, kChannels - 1, GroupTag(SoundGroup::Interface));
    return true;
}

bool MixerAudio::Load(const std::string& name, const std::string& path, bool music, std::string& error) {
    if (!open_) {
        error = "no audio device";
        return false;
    }
    if (music) {
        if (music_.count(name)) return true;
        Mix_Music* m = Mix_LoadMUS(path.c_str());
        if (!m) {
            error = Mix_GetError();
            return false;
        }
        music_[name] = m;
        return true;
    }
    if (chunks_.count(name)) return true;
    // The file is opened and closed here: SDL_mixer 2.6 leaks its own handle on a file it can't decode.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        error = SDL_GetError();
        return false;
    }
    Mix_Chunk* c = Mix_LoadWAV_RW(file, 0);
    if (!c) error = Mix_GetError();
    SDL_RWclose(file);
    if (!c) return false;
    chunks_[name] = c;
    return true;
}

void MixerAudio::ApplyChannelVolume(int channel) {
    const SoundGroup g = ChannelGroupTag(channel) == 0 ? SoundGroup::Effects : SoundGroup::Interface;
    Mix_Volume(channel,
               MixVolume(groupVolume_[static_cast<size_t>(g)] * playVolume_[static_cast<size_t>(channel)]));
}

void MixerAudio::Play(const std::string& name, SoundGroup group, float volume) {
    auto it = chunks_.find(name);
    if (!open_ || it == chunks_.end() || group == SoundGroup::Music) return;
    const int tag = GroupTag(group);
    int channel = Mix_GroupAvailable(tag);
    if (channel < 0) {
        channel = Mix_GroupOldest(tag);
        if (channel < 0) return;
        Mix_HaltChannel(channel);
    }
    playVolume_[static_cast<size_t>(channel)] = volume;
    ApplyChannelVolume(channel);
    Mix_PlayChannel(channel, it->second, 0);
}

void MixerAudio::SetGroupVolume(SoundGroup group, float volume) {
    groupVolume_[static_cast<size_t>(group)] = volume;
    if (!open_) return;
    if (group == SoundGroup::Music) {
        Mix_VolumeMusic(MixVolume(volume * musicVolume_));
        return;
    }
    for (int c = 0; c < kChannels; ++c)
        if (ChannelGroupTag(c) == GroupTag(group)) ApplyChannelVolume(c);
}

void MixerAudio::PlayMusic(const std::string& name, float volume) {
    auto it = music_.find(name);
    if (!open_ || it == music_.end()) return;
    musicVolume_ = volume;
    Mix_VolumeMusic(MixVolume(groupVolume_[static_cast<size_t>(SoundGroup::Music)] * volume));
    Mix_PlayMusic(it->second, -1);
}

void MixerAudio::StopMusic() {
    if (open_) Mix_HaltMusic();
}

}  // namespace Platform
