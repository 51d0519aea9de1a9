#pragma once
#include <string>

#include "platform/audio/SoundPlayer.h"
#include "platform/core/AuthoredEvent.h"

namespace Platform {

class TypeRegistry;

// Plays its sound each time a named static event of the game is raised, while it is active and
// enabled; then runs `onRaised` (a vibration, say). The event is named as the game catalogued it
// (StaticEventCatalogue), "Owner.OnEvent"; its arguments are not looked at. A name that is not in
// the catalogue is an authoring error: one error line naming the object and the name, and the
// component stays silent.
//   {"type": "SoundOnEvent", "event": "Fish.OnCaught", "sound": "FishCaught"}
class SoundOnEvent : public SoundPlayer {
public:
    static void Register(TypeRegistry& r);

    std::string event;
    AuthoredEvent onRaised;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleEvent();
    bool joined_ = false;
};

}  // namespace Platform
