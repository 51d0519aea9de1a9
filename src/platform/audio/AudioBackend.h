#pragma once
#include <string>

#include "platform/audio/SoundGroup.h"

namespace Platform {

// What plays the sounds the Audio facade asks for: a device (MixerAudio) or nothing but a record
// of the requests (RecordingAudio). Sounds are known by name; Load comes before the first Play of
// a name and, when it fails, that name is never played. Volumes are 0..1.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Readies the file at `path` as the sound `name` (`music`: streamed rather than held in memory).
    // False, with `error` saying why, when it can't be played.
    virtual bool Load(const std::string& name, const std::string& path, bool music, std::string& error) = 0;
    // Starts an effect once; a group that has no free channel stops its oldest sound for it.
    virtual void Play(const std::string& name, SoundGroup group, float volume) = 0;
    // The volume of every sound of the group from now on, those playing included.
    virtual void SetGroupVolume(SoundGroup group, float volume) = 0;
    // Starts the music `name` looping for ever, in place of any other.
    virtual void PlayMusic(const std::string& name, float volume) = 0;
    virtual void StopMusic() = 0;
};

}  // namespace Platform
