#pragma once

namespace Corvale::Brinholt {

// Names the game's static events in the platform's catalogue ("Owner.OnEvent"), so authored data
// can react to them: a SoundOnEvent in a template plays a sound on "Fish.OnCaught" without the
// fishing code knowing about sound. Every event a player can notice is listed; the crew's
// per-frame damage is not.
class GameEvents {
public:
    static void RegisterAll();
};

}  // namespace Corvale::Brinholt
