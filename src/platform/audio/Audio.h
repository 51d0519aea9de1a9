#pragma once
#include <string>

#include "platform/audio/SoundGroup.h"

namespace Platform {

class AudioBackend;

// The game's entry point to sound: static calls forwarded to one bound backend (the application
// binds a device, or a recorder in headless runs). Unbound, every call does nothing.
//
// A sound is a name; its file is `<sound folder>/<name>.wav` (the folder the build writes the
// synthesized sounds to, unless set). The first use of a name loads it; a file that is missing or
// can't be decoded gives one warning naming the file, and that sound stays silent for the rest of
// the binding. Group volumes (default 1) scale every sound of the group; a sound of a group at
// volume 0 is not started at all. The music group's volume also starts and stops the music: at 0
// the music stops, and coming back it starts the music last asked for again.
class Audio {
public:
    // Not owned; it must outlive the binding. Binding forgets which names were loaded and pushes
    // the group volumes to the new backend.
    static void SetBackend(AudioBackend* backend);
    static AudioBackend* Backend();

    static void SetSoundFolder(const std::string& folder);
    static std::string SoundFolder();
    static std::string PathOf(const std::string& name);

    // Loads the sound now (scenes preload, so a bad file is reported when its level loads). True
    // when it can be played; false unbound.
    static bool Preload(const std::string& name, bool music = false);
    // `volume` 0..1, times the group's volume. A sound already started in this engine frame is not
    // started again (the copies would only sum to one louder, clipping sound).
    static void PlaySound(const std::string& name, SoundGroup group = SoundGroup::Effects,
                          float volume = 1.0f);
    // Loops `name` as the music; asking for the track already asked for changes nothing, so a
    // level loaded again goes on with the same music without a restart.
    static void PlayMusic(const std::string& name, float volume = 1.0f);
    static void StopMusic();
    // The music last asked for ("" after StopMusic), whether or not its group lets it play.
    static const std::string& RequestedMusic();

    static void SetGroupVolume(SoundGroup group, float volume);
    static float GroupVolume(SoundGroup group);

    // Everything back to the start: no backend, volumes 1, no music, the build's sound folder.
    static void Reset();
};

}  // namespace Platform
