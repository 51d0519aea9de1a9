/*
 * Spaces frames by sleeping up to a stored due time, which moves on by one period per call.
 */
#include "platform/app/FramePacer.h"

#include <thread>

namespace Platform {

void FramePacer::Wait(int framesPerSecond) {
    if (framesPerSecond <= 0) return;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    const Clock::time_point now = Clock::now();
    // With a 20 ms period and next_ at 100, arriving at 110 moves next_ to 120; arriving at 121
    // restarts it at 141.
    if (framesPerSecond != rate_ || now > next_ + period) {
        rate_ = framesPerSecond;
        next_ = now + period;
        return;
    }
    if (now < next_) std::this_thread::sleep_until(next_);
    next_ += period;
}

}  // namespace Platform
