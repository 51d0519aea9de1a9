/*
 * Packs game reports into AnalyticsEvent values and passes them straight to the one bound backend.
 * The backend is a plain global pointer without a lock, and Send runs inside the reporting call,
 * so a slow backend holds up its caller.
 */
#include "platform/analytics/Analytics.h"

#include "platform/analytics/AnalyticsBackend.h"

namespace Platform {

namespace {
AnalyticsBackend* gBackend = nullptr;
}

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
        case ProgressionStatus::Undefined:
            // Leaves the switch for the shared return below, which also covers a value outside the
            // enum.
            break;
    }
    return "undefined";
}

void Analytics::SetBackend(AnalyticsBackend* backend) {
    gBackend = backend;
}
AnalyticsBackend* Analytics::Backend() {
    return gBackend;
}

void Analytics::DesignEvent(const std::string& eventName, float value) {
    if (!gBackend) return;
    // Fields that a design event does not use keep their defaults: status Undefined and score 0.
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Design;
    e.name = eventName;
    e.value = value;
    gBackend->Send(e);
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& progression, int score) {
    if (!gBackend) return;
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Progression;
    e.name = progression;
    e.status = status;
    e.score = score;
    gBackend->Send(e);
}

}  // namespace Platform
