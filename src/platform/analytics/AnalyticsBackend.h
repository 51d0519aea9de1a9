#pragma once
#include "platform/analytics/AnalyticsEvent.h"

namespace Platform {

// Where analytics reports go: the default writes them to a local file (the queue an uploader
// would send); tests record them in memory. Called on the main thread, in report order.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void Send(const AnalyticsEvent& event) = 0;
};

}  // namespace Platform
