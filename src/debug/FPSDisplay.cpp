/*
 * Turns frame durations into the frame rates shown on four labels. Each update hands the clocks to
 * RecordFrame, which drops the start-up frames, stores the duration and rewrites the labels whose
 * interval has run out. The average and both lows read one shared vector, so a low is just the
 * mean over its first entries once it is sorted.
 */
#include "debug/FPSDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

namespace CorvaleUtils {

namespace {
constexpr size_t kInitialRoom = 4096;  // about a minute at 60 frames a second

void Show(const Platform::Ref<Platform::TextLabel>& label, float value) {
    if (Platform::TextLabel* l = label.Get()) l->SetText(FPSDisplay::Format(value));
}
}  // namespace

void FPSDisplay::Register(Platform::TypeRegistry& r) {
    r.AddComponent<FPSDisplay>("FPSDisplay")
        .Field("fpsValue", &FPSDisplay::fpsValue)
        .Field("averageValue", &FPSDisplay::averageValue)
        .Field("tenPercentValue", &FPSDisplay::tenPercentValue)
        .Field("onePercentValue", &FPSDisplay::onePercentValue)
        .Field("initializationIgnoreTime", &FPSDisplay::initializationIgnoreTime)
        .Field("updateFPSInterval", &FPSDisplay::updateFPSInterval)
        .Field("updateLowerValuesInterval", &FPSDisplay::updateLowerValuesInterval);
}

// Weights by time instead of averaging the rates: frames of 0.01 s and 0.03 s give 2 / 0.04 = 50,
// where the mean of their rates, 100 and 33.3, would be 66.7.
float FPSDisplay::GetMean(std::span<const float> values) {
    float sum = 0;
    for (float v : values) sum += v;
    return static_cast<float>(values.size()) / sum;
}

std::string FPSDisplay::Format(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04.1f", value);
    return buf;
}

// Of 250 frames the 10 % low takes 25 and the 1 % low takes 3 (2.5 rounded up); rounding up keeps
// at least one frame whenever n is above zero.
size_t FPSDisplay::LowCount(size_t n, float divisor) {
    return static_cast<size_t>(std::ceil(static_cast<float>(n) / divisor));
}

void FPSDisplay::OnCreate() {
    allFrameTimes.clear();
    allFrameTimes.reserve(kInitialRoom);
    lastLowerValuesUpdate = 0;
}

void FPSDisplay::OnUpdate() {
    RecordFrame(Platform::Time::GameTime(), Platform::Time::RealTime(), Platform::Time::UnscaledDeltaTime());
}

void FPSDisplay::RecordFrame(float gameTime, float realTime, float realDuration) {
    if (gameTime < initializationIgnoreTime) return;
    if (realTime > lastFpsUpdate + updateFPSInterval) {
        lastFpsUpdate = realTime;
        Show(fpsValue, 1.0f / realDuration);
    }
    // Stored before the lows are refreshed, so the spans below hold at least this frame and
    // GetMean is not given an empty one.
    allFrameTimes.push_back(realDuration);
    if (realTime > lastLowerValuesUpdate + updateLowerValuesInterval) {
        lastLowerValuesUpdate = realTime;
        std::sort(allFrameTimes.begin(), allFrameTimes.end(), std::greater<float>());
        const size_t n = allFrameTimes.size();
        std::span<const float> all(allFrameTimes);
        Show(averageValue, GetMean(all));
        Show(tenPercentValue, GetMean(all.first(LowCount(n, 10))));
        Show(onePercentValue, GetMean(all.first(LowCount(n, 100))));
    }
}

}  // namespace CorvaleUtils
