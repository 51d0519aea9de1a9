#pragma once
#include <chrono>

namespace Platform {

// Holds a window's frame loop to a frame rate: Wait, once a frame after the frame's work, sleeps
// until the next frame is due. Frames are due at even steps from the first (so sleeping a little
// long in one frame is made up in the next); a loop that falls more than a frame behind starts
// counting again from now instead of hurrying to catch up. A change of rate starts again too.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    void Wait(int framesPerSecond);

private:
    Clock::time_point next_{};
    int rate_ = 0;
};

}  // namespace Platform
