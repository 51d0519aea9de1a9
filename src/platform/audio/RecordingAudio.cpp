/*
 * Answers audio calls by writing to vectors and fields that the accessors hand back; only Load
 * touches a file, decoding it with SDL and discarding the samples.
 */
#include "platform/audio/RecordingAudio.h"

#include <SDL.h>

#include "platform/core/Engine.h"

namespace Platform {

bool RecordingAudio::Load(const std::string&, const std::string& path, bool, std::string& error) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &buffer, &length)) {
        error = SDL_GetError();
        return false;
    }
    // Freed before the length test, so both the empty-file return and the success return leave no
    // buffer behind.
    SDL_FreeWAV(buffer);
    if (length == 0) {
        error = "no samples";
        return false;
    }
    return true;
}

void RecordingAudio::Play(const std::string& name, SoundGroup group, float volume) {
    Engine* e = Engine::Current();
    effects_.push_back({name, group, volume, e ? e->GetClock().frameCount : 0});
}

void RecordingAudio::SetGroupVolume(SoundGroup group, float volume) {
    volume_[static_cast<size_t>(group)] = volume;
}

void RecordingAudio::PlayMusic(const std::string& name, float) {
    music_ = name;
    musicStarts_.push_back(name);
}

void RecordingAudio::StopMusic() {
    music_.clear();
}

std::vector<std::string> RecordingAudio::EffectNames() const {
    std::vector<std::string> out;
    for (auto& p : effects_) out.push_back(p.name);
    return out;
}

// The current music and the group volumes survive, so Music() can still name a loop while
// MusicStarts() is empty.
void RecordingAudio::Clear() {
    effects_.clear();
    musicStarts_.clear();
}

}  // namespace Platform
