/*
 * Preloads its named sound on creation and hands name, group and volume to Audio on Play; derived
 * components register the same fields through AddFields.
 */
#include "platform/audio/SoundPlayer.h"

#include "platform/audio/Audio.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

void SoundPlayer::Register(TypeRegistry& r) {
    auto b = r.AddComponent<SoundPlayer>("SoundPlayer");
    AddFields(b);
    b.Operation("Play", &SoundPlayer::Play);
}

void SoundPlayer::OnCreate() {
    Audio::Preload(sound);
}

void SoundPlayer::Play() {
    if (IsActiveAndEnabled()) Audio::PlaySound(sound, group, volume);
}

}  // namespace Platform
