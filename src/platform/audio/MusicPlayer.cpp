/*
 * Forwards an authored music name and volume to Audio on enable, and withdraws the request on
 * disable only if stopOnDisable is set.
 */
#include "platform/audio/MusicPlayer.h"

#include "platform/audio/Audio.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

void MusicPlayer::Register(TypeRegistry& r) {
    r.AddComponent<MusicPlayer>("MusicPlayer")
        .Field("music", &MusicPlayer::music)
        .Field("volume", &MusicPlayer::volume)
        .Field("stopOnDisable", &MusicPlayer::stopOnDisable)
        .Operation("Play", &MusicPlayer::Play)
        .Operation("Stop", &MusicPlayer::Stop);
}

void MusicPlayer::Play() {
    Audio::PlayMusic(music, volume);
}

void MusicPlayer::Stop() {
    // Compares names first, so a player that goes after another has requested different music does
    // not silence the newer loop.
    if (Audio::RequestedMusic() == music) Audio::StopMusic();
}

void MusicPlayer::OnEnable() {
    Play();
}

void MusicPlayer::OnDisable() {
    if (stopOnDisable) Stop();
}

}  // namespace Platform
