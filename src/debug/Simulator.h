#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "debug/SimulationBot.h"
#include "debug/SimulationResult.h"

namespace Corvale::Brinholt {

// Plays one level headless with one bot, on the game's own assets and frame loop, with a fresh
// in-memory preferences store, from the first swipe until the level is won or the time is up.
class Simulator {
public:
    struct Settings {
        std::string assetDir;        // the game's assets folder
        float minutes = 15;          // game minutes at most
        float deadEndSeconds = 300;  // no progress for this long is a dead end
        // Called about once a game second with the game seconds played so far.
        std::function<void(float)> progress;
    };

    static SimulationResult Run(const Settings& settings, const std::string& level, SimulationBot::Kind kind,
                                uint64_t seed);
};

}  // namespace Corvale::Brinholt
