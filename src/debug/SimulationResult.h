#pragma once
#include <string>
#include <vector>

namespace Corvale::Brinholt {

// What one bot did in one simulated level: its milestones, its currency and cargo sampled over game
// time, and the dead ends it ran into. Times are game seconds from the first swipe.
struct SimulationResult {
    struct Event {
        float time = 0;
        std::string kind;  // "sale", "site", "upgrade", "win"
        std::string what;  // the site's object name, the upgrade kind, the sale's takings
        int currency = 0;  // the amount after the event
    };
    struct Sample {
        float time = 0;
        int currency = 0;
        int cargoUsed = 0;
        int cargoCapacity = 0;
        float x = 0, z = 0;  // the boat on the sea
        std::string goal;    // what the bot was doing
    };

    std::string level;
    std::string bot;  // "greedy-<seed>" or "wanderer-<seed>"
    bool greedy = true;
    bool won = false;
    float winTime = 0;       // game seconds, when won
    float gameSeconds = 0;   // simulated length
    double realSeconds = 0;  // wall-clock time the run took
    int sitesBuilt = 0;
    int sitesTotal = 0;
    std::vector<Event> events;
    std::vector<Sample> samples;
    std::vector<std::string> deadEnds;
};

}  // namespace Corvale::Brinholt
