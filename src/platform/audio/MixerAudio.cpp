#include "platform/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>
#include <string>
#include <type_traits>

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

// SDL_mixer is loaded when a mixer first opens, not linked: linked, it and the decoders it brings
// (eighteen libraries) loaded before main, about 5 ms of every start, headless ones too. The
// game's build no longer names it, so nothing else can come to rely on it being linked.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_GroupChannels) GroupChannels = nullptr;
    decltype(&Mix_GroupAvailable) GroupAvailable = nullptr;
    decltype(&Mix_GroupOldest) GroupOldest = nullptr;
    decltype(&Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    std::string error;  // empty once every function is found
};

const MixerLibrary& Mix() {
    static const MixerLibrary library = [] {
        MixerLibrary m;
        // Kept loaded for the process, like a linked library.
        void* handle = dlopen(BRINHOLT_MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            m.error = std::string("SDL_mixer can't be loaded: ") + (why ? why : BRINHOLT_MIXER_LIBRARY);
            return m;
        }
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
            if (!fn && m.error.empty()) m.error = std::string("SDL_mixer has no ") + name;
        };
        find(m.OpenAudio, "Mix_OpenAudio");
        find(m.CloseAudio, "Mix_CloseAudio");
        find(m.AllocateChannels, "Mix_AllocateChannels");
        find(m.GroupChannels, "Mix_GroupChannels");
        find(m.GroupAvailable, "Mix_GroupAvailable");
        find(m.GroupOldest, "Mix_GroupOldest");
        find(m.LoadMUS, "Mix_LoadMUS");
        find(m.LoadWAV_RW, "Mix_LoadWAV_RW");
        find(m.FreeChunk, "Mix_FreeChunk");
        find(m.FreeMusic, "Mix_FreeMusic");
        find(m.Volume, "Mix_Volume");
        find(m.VolumeMusic, "Mix_VolumeMusic");
        find(m.PlayChannelTimed, "Mix_PlayChannelTimed");
        find(m.PlayMusic, "Mix_PlayMusic");
        find(m.HaltChannel, "Mix_HaltChannel");
        find(m.HaltMusic, "Mix_HaltMusic");
        return m;
    }();
    return library;
}
}  // namespace

MixerAudio::~MixerAudio() {
    if (open_) {
        Mix().HaltChannel(-1);
        Mix().HaltMusic();
    }
    for (auto& [name, chunk] : chunks_) Mix().FreeChunk(chunk);
    for (auto& [name, music] : music_) Mix().FreeMusic(music);
    if (open_) Mix().CloseAudio();
    if (initedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::Open(std::string& error) {
    if (!Mix().error.empty()) {
        error = Mix().error;
        return false;
    }
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    initedAudio_ = true;
    if (Mix().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = SDL_GetError();
        return false;
    }
    open_ = true;
    Mix().AllocateChannels(kChannels);
    Mix().GroupChannels(0, kEffectChannels - 1, GroupTag(SoundGroup::Effects));
    Mix().GroupChannels(kEffectChannels, kChannels - 1, GroupTag(SoundGroup::Interface));
    return true;
}

bool MixerAudio::Load(const std::string& name, const std::string& path, bool music, std::string& error) {
    if (!open_) {
        error = "no audio device";
        return false;
    }
    if (music) {
        if (music_.count(name)) return true;
        Mix_Music* m = Mix().LoadMUS(path.c_str());
        if (!m) {
            error = SDL_GetError();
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
    Mix_Chunk* c = Mix().LoadWAV_RW(file, 0);
    if (!c) error = SDL_GetError();
    SDL_RWclose(file);
    if (!c) return false;
    chunks_[name] = c;
    return true;
}

void MixerAudio::ApplyChannelVolume(int channel) {
    const SoundGroup g = ChannelGroupTag(channel) == 0 ? SoundGroup::Effects : SoundGroup::Interface;
    Mix().Volume(channel,
                 MixVolume(groupVolume_[static_cast<size_t>(g)] * playVolume_[static_cast<size_t>(channel)]));
}

void MixerAudio::Play(const std::string& name, SoundGroup group, float volume) {
    auto it = chunks_.find(name);
    if (!open_ || it == chunks_.end() || group == SoundGroup::Music) return;
    const int tag = GroupTag(group);
    int channel = Mix().GroupAvailable(tag);
    if (channel < 0) {
        channel = Mix().GroupOldest(tag);
        if (channel < 0) return;
        Mix().HaltChannel(channel);
    }
    playVolume_[static_cast<size_t>(channel)] = volume;
    ApplyChannelVolume(channel);
    Mix().PlayChannelTimed(channel, it->second, 0, -1);
}

void MixerAudio::SetGroupVolume(SoundGroup group, float volume) {
    groupVolume_[static_cast<size_t>(group)] = volume;
    if (!open_) return;
    if (group == SoundGroup::Music) {
        Mix().VolumeMusic(MixVolume(volume * musicVolume_));
        return;
    }
    for (int c = 0; c < kChannels; ++c)
        if (ChannelGroupTag(c) == GroupTag(group)) ApplyChannelVolume(c);
}

void MixerAudio::PlayMusic(const std::string& name, float volume) {
    auto it = music_.find(name);
    if (!open_ || it == music_.end()) return;
    musicVolume_ = volume;
    Mix().VolumeMusic(MixVolume(groupVolume_[static_cast<size_t>(SoundGroup::Music)] * volume));
    Mix().PlayMusic(it->second, -1);
}

void MixerAudio::StopMusic() {
    if (open_) Mix().HaltMusic();
}

}  // namespace Platform
