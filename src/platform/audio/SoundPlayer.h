#pragma once
#include <string>

#include "platform/audio/SoundGroup.h"
#include "platform/core/Component.h"

namespace Platform {

class TypeRegistry;

// Plays one authored sound when its Play operation is called (from an authored event: a button's
// onPress, an animation event, a game component's callback list). The sound is preloaded when the
// component is created, so a missing file is reported as its scene loads.
class SoundPlayer : public Component {
public:
    static void Register(TypeRegistry& r);
    // The authored fields every sound-playing component shares.
    template <class Builder>
    static void AddFields(Builder& b) {
        b.Field("sound", &SoundPlayer::sound)
            .EnumField("group", &SoundPlayer::group,
                       {{"Effects", SoundGroup::Effects}, {"Interface", SoundGroup::Interface}})
            .Field("volume", &SoundPlayer::volume);
    }

    std::string sound;                       // a sound's name, as in assets/sounds/Sounds.json
    SoundGroup group = SoundGroup::Effects;  // Effects or Interface
    float volume = 1.0f;                     // 0..1, times the group's volume

    // Plays the sound, if the component is active and enabled.
    void Play();

protected:
    void OnCreate() override;
};

}  // namespace Platform
