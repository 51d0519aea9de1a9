#pragma once
#include <string>

#include "platform/analytics/ProgressionStatus.h"

namespace Platform {

// One analytics report as handed to a backend. Design events use `name` and `value`; progression
// events use `status`, `name` (the progression's name) and `score`.
struct AnalyticsEvent {
    enum class Kind { Design, Progression };
    Kind kind = Kind::Design;
    std::string name;
    float value = 0.0f;
    ProgressionStatus status = ProgressionStatus::Undefined;
    int score = 0;
};

}  // namespace Platform
