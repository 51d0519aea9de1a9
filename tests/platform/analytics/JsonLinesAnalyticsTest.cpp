/*
 * Runs the JSON-lines analytics backend against real files in a temporary folder and parses what
 * it wrote. Reports arrive either through the static Analytics front, once a backend is installed
 * there, or directly through Send. The front keeps whichever backend was set last across tests, so
 * the fixture clears it during teardown and deletes the folder with it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/analytics/Analytics.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class JsonLinesFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() /
              ("brinholt-analytics-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process that had the same id would add its lines to the
        // counts.
        std::filesystem::remove_all(dir);
        // Nobody here creates "nested", so opening the file also shows that the backend makes
        // missing parent folders.
        path = (dir / "nested" / "analytics.jsonl").string();
    }
    void TearDown() override {
        Analytics::SetBackend(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(path);
        // A half-written line makes parse throw, which fails the test instead of passing as a
        // shorter list.
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::filesystem::path dir;
    std::string path;
};

}  // namespace

TEST_F(JsonLinesFile, WritesOneFlushedLinePerReportInOrder) {
    JsonLinesAnalytics backend(path);
    ASSERT_TRUE(backend.IsOpen());
    Analytics::SetBackend(&backend);
    Analytics::DesignEvent("Initializing SplashScreen", 0.0f);
    Analytics::ProgressionEvent(ProgressionStatus::Start, "Level 1 Started", 0);
    Analytics::DesignEvent("Quote \" and \\ kept", 2.5f);
    // Read while the backend is still open: every line is already on disk.
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "design");
    EXPECT_EQ(lines[0]["name"], "Initializing SplashScreen");
    EXPECT_EQ(lines[0]["value"], 0.0);
    EXPECT_EQ(lines[1]["kind"], "progression");
    EXPECT_EQ(lines[1]["status"], "start");
    EXPECT_EQ(lines[1]["name"], "Level 1 Started");
    EXPECT_EQ(lines[1]["score"], 0);
    EXPECT_EQ(lines[2]["name"], "Quote \" and \\ kept");
    EXPECT_EQ(lines[2]["value"], 2.5);
    for (auto& l : lines) {
        EXPECT_EQ(l["session"], backend.SessionId());
        const std::string time = l["time"];
        EXPECT_EQ(time.size(), 24u) << time;  // 2026-01-31T12:00:00.250Z
        EXPECT_EQ(time.back(), 'Z');
    }
}

TEST_F(JsonLinesFile, AppendsAcrossRunsWithANewSessionEach) {
    std::string first;
    {
        // This scope closes the first backend, so the second one opens a file that already holds a
        // line and has to append to it.
        JsonLinesAnalytics backend(path);
        first = backend.SessionId();
        backend.Send({AnalyticsEvent::Kind::Design, "one", 0, ProgressionStatus::Undefined, 0});
    }
    JsonLinesAnalytics backend(path);
    backend.Send({AnalyticsEvent::Kind::Design, "two", 0, ProgressionStatus::Undefined, 0});
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "one");
    EXPECT_EQ(lines[1]["name"], "two");
    EXPECT_EQ(lines[0]["session"], first);
    EXPECT_NE(lines[1]["session"], first);
}

TEST_F(JsonLinesFile, AnUnopenableFileIsLoggedOnceAndReportsAreDropped) {
    Testing::LogCapture log;
    std::filesystem::create_directories(dir);
    JsonLinesAnalytics backend(dir.string());  // a folder, not a file
    EXPECT_FALSE(backend.IsOpen());
    backend.Send({AnalyticsEvent::Kind::Design, "lost", 0, ProgressionStatus::Undefined, 0});
    // One error covers both the failed open and the dropped report: Send adds no second one.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(dir.string()));
}

TEST_F(JsonLinesFile, WithoutABackendReportsGoNowhere) {
    Analytics::SetBackend(nullptr);
    Analytics::DesignEvent("nobody", 0);  // must not crash
    EXPECT_FALSE(std::filesystem::exists(path));
}
