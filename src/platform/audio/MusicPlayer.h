#pragma once
#include <string>

#include "platform/core/Component.h"

namespace Platform {

class TypeRegistry;

// Asks for its music loop whenever it is enabled. The music goes on when the component goes
// (a level loaded again, or the next level with the same music, continues it without a restart);
// `stopOnDisable` stops it instead.
class MusicPlayer : public Component {
public:
    static void Register(TypeRegistry& r);

    std::string music;  // a sound's name, as in assets/sounds/Sounds.json
    float volume = 1.0f;
    bool stopOnDisable = false;

    void Play();
    void Stop();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Platform
