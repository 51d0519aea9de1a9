#pragma once
#include <cstdio>
#include <string>

#include "platform/analytics/AnalyticsBackend.h"

namespace Platform {

// The default analytics backend: appends one JSON object per report to a local file and flushes
// it at once, so a crash loses nothing already reported. Nothing is sent anywhere. A line:
//   {"time":"2026-01-31T12:00:00.250Z","session":"9f3a...","kind":"design","name":"...","value":0.0}
//   {"time":...,"session":...,"kind":"progression","status":"start","name":"Level 1 Started","score":0}
// `time` is UTC wall-clock time with milliseconds; `session` is random per backend (one run).
class JsonLinesAnalytics : public AnalyticsBackend {
public:
    // Opens `path` for appending, creating missing folders. A file that can't be opened is logged
    // once; its reports are then dropped and the game goes on.
    explicit JsonLinesAnalytics(std::string path);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    void Send(const AnalyticsEvent& event) override;

    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }
    const std::string& SessionId() const { return session_; }

    // analytics.jsonl in the per-user data folder (created if missing); in the working folder when
    // the platform has none.
    static std::string DefaultPath();

private:
    std::string path_;
    std::string session_;
    std::FILE* file_ = nullptr;
};

}  // namespace Platform
