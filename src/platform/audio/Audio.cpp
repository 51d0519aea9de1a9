/*
 * Keeps the sound state in one static State and turns requests by name into backend calls. A sound
 * request passes the volume checks, the load cache and the once-a-frame check before it is played.
 * Music works by comparison: callers change the request or the group volume, and SyncMusic starts
 * or stops the backend to match. Binding a backend replays the stored volumes and request to it.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Platform {

namespace {
struct State {
    AudioBackend* backend = nullptr;
    std::string folder = BRINHOLT_SOUND_DIR;
    std::array<float, kSoundGroupCount> volume{1.0f, 1.0f, 1.0f};
    // Failures are kept as false, so a bad file is neither loaded nor warned about again on each
    // use.
    std::map<std::string, bool> loaded;  // name -> playable, for the current binding
    std::string requestedMusic;
    float musicVolume = 1.0f;
    std::string playingMusic;                // what the backend loops now
    std::map<std::string, long> startFrame;  // name -> the engine frame it last started in
};
State& S() {
    static State s;
    return s;
}

float& VolumeOf(SoundGroup g) {
    return S().volume[static_cast<size_t>(g)];
}

// Starts or stops the backend's music to match the request and the music group's volume.
void SyncMusic() {
    State& s = S();
    if (!s.backend) return;
    const float v = VolumeOf(SoundGroup::Music);
    // The volume is tested before Preload, so muted music isn't loaded until it is turned up.
    const bool wanted = !s.requestedMusic.empty() && v > 0.0f && Audio::Preload(s.requestedMusic, true);
    if (!wanted) {
        if (!s.playingMusic.empty()) s.backend->StopMusic();
        s.playingMusic.clear();
        return;
    }
    if (s.playingMusic == s.requestedMusic) return;
    s.backend->PlayMusic(s.requestedMusic, s.musicVolume);
    s.playingMusic = s.requestedMusic;
}
}  // namespace

void Audio::SetBackend(AudioBackend* backend) {
    State& s = S();
    s.backend = backend;
    s.loaded.clear();
    // Nothing counts as playing on the new backend, so the SyncMusic below starts the requested
    // track there.
    s.playingMusic.clear();
    s.startFrame.clear();
    if (!backend) return;
    // Volumes go first, so the music starts at its group's level.
    for (int g = 0; g < kSoundGroupCount; ++g)
        backend->SetGroupVolume(static_cast<SoundGroup>(g), s.volume[g]);
    SyncMusic();
}

AudioBackend* Audio::Backend() {
    return S().backend;
}

void Audio::SetSoundFolder(const std::string& folder) {
    S().folder = folder;
    // Forgets the load results, so the next use of a name asks the backend again with the new
    // path.
    S().loaded.clear();
}

std::string Audio::SoundFolder() {
    return S().folder;
}

std::string Audio::PathOf(const std::string& name) {
    return S().folder + "/" + name + ".wav";
}

bool Audio::Preload(const std::string& name, bool music) {
    State& s = S();
    if (!s.backend || name.empty()) return false;
    auto it = s.loaded.find(name);
    if (it != s.loaded.end()) return it->second;
    std::string error;
    const std::string path = PathOf(name);
    const bool ok = s.backend->Load(name, path, music, error);
    if (!ok) Log::Warning("sound '" + name + "': can't play " + path + " (" + error + "); it stays silent");
    s.loaded[name] = ok;
    return ok;
}

void Audio::PlaySound(const std::string& name, SoundGroup group, float volume) {
    State& s = S();
    if (!s.backend || VolumeOf(group) <= 0.0f || volume <= 0.0f) return;
    // Comes before the frame check, so a sound that can't play leaves no entry in startFrame.
    if (!Preload(name)) return;
    // Two of the crew casting together: the same samples started in one frame only add up to one
    // sound at twice the amplitude, which clips. The first ask of a frame plays.
    if (Engine* e = Engine::Current()) {
        const long frame = e->GetClock().frameCount;
        // Inserts only when the name is new. If it last started in frame 120, another ask in 120
        // returns, while one in 121 stores 121 and plays. The key is the name alone, so asks from
        // different groups count together.
        auto [it, fresh] = s.startFrame.try_emplace(name, frame);
        if (!fresh && it->second == frame) return;
        it->second = frame;
    }
    s.backend->Play(name, group, std::clamp(volume, 0.0f, 1.0f));
}

void Audio::PlayMusic(const std::string& name, float volume) {
    State& s = S();
    if (name == s.requestedMusic) return;
    // Kept even with no backend or a muted group; SyncMusic picks it up once both allow it.
    s.requestedMusic = name;
    s.musicVolume = std::clamp(volume, 0.0f, 1.0f);
    SyncMusic();
}

void Audio::StopMusic() {
    S().requestedMusic.clear();
    SyncMusic();
}

const std::string& Audio::RequestedMusic() {
    return S().requestedMusic;
}

void Audio::SetGroupVolume(SoundGroup group, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Stored before SyncMusic runs, because that reads the music volume from here.
    VolumeOf(group) = volume;
    if (S().backend) S().backend->SetGroupVolume(group, volume);
    if (group == SoundGroup::Music) SyncMusic();
}

float Audio::GroupVolume(SoundGroup group) {
    return VolumeOf(group);
}

void Audio::Reset() {
    // A fresh State brings back the member defaults, including empty load results and start
    // frames.
    S() = State{};
}

}  // namespace Platform
