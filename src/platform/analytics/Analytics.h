#pragma once
#include <string>

#include "platform/analytics/ProgressionStatus.h"

namespace Platform {

class AnalyticsBackend;

// The analytics service the game reports to: a design event (name, value) and a progression event
// (status, name, score). Reports go to the backend bound by the application; with none bound they
// are dropped.
class Analytics {
public:
    // Not owned; the binder unbinds (nullptr) before the backend goes.
    static void SetBackend(AnalyticsBackend* backend);
    static AnalyticsBackend* Backend();

    static void DesignEvent(const std::string& eventName, float value);
    static void ProgressionEvent(ProgressionStatus status, const std::string& progression, int score);
};

}  // namespace Platform
