#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class TextLabel;
class TypeRegistry;
}  // namespace Platform

namespace CorvaleUtils {

// Four numbers for judging how smoothly a build runs: the current frame rate (refreshed every
// updateFPSInterval seconds of real time) and, every updateLowerValuesInterval, the frame rate
// over all frames recorded so far and over the slowest 10 % and 1 % of them (the lows). Frames
// are recorded by their real (unscaled) duration once the game time has reached
// initializationIgnoreTime; the record is never trimmed, and is sorted slowest first in place at
// each refresh of the lows, so that refresh costs more the longer the panel lives (about 3600
// entries a minute at 60 frames a second).
class FPSDisplay : public Platform::Component {
public:
    static void Register(Platform::TypeRegistry& r);

    Platform::Ref<Platform::TextLabel> fpsValue;
    Platform::Ref<Platform::TextLabel> averageValue;
    Platform::Ref<Platform::TextLabel> tenPercentValue;
    Platform::Ref<Platform::TextLabel> onePercentValue;
    float initializationIgnoreTime = 1.0f;
    float updateFPSInterval = 0.25f;
    float updateLowerValuesInterval = 1.0f;

    // Frames per second over the given frame durations: their number divided by their sum.
    static float GetMean(std::span<const float> values);
    // "00.0": at least two digits before the point, one after (7.5 is "07.5").
    static std::string Format(float value);
    // The number of slowest entries in the low of n frames that keeps one in `divisor` (10 for
    // the 10 % low): n / divisor in single-precision floats, rounded up.
    static size_t LowCount(size_t n, float divisor);

    // Records one frame of `realDuration` seconds ending at real time `realTime`, at game time
    // `gameTime`, and refreshes what is due (the update does this every frame).
    void RecordFrame(float gameTime, float realTime, float realDuration);
    const std::vector<float>& AllFrameTimes() const { return allFrameTimes; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    std::vector<float> allFrameTimes;
    float lastLowerValuesUpdate = 0;
    float lastFpsUpdate = 0;
};

}  // namespace CorvaleUtils
