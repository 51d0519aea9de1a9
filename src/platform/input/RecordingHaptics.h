#pragma once
#include <vector>

#include "platform/input/Haptics.h"

namespace Platform {

// The headless haptics: feels nothing, keeps every pulse asked for.
class RecordingHaptics final : public HapticsBackend {
public:
    struct Record {
        float strength = 0;
        float seconds = 0;
    };
    void Pulse(float strength, float seconds) override { pulses.push_back({strength, seconds}); }
    std::vector<Record> pulses;
};

}  // namespace Platform
