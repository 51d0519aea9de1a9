#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"

using namespace Platform;

namespace {
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
int Lines(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}
}  // namespace

// Every kind goes to the file; each run starts a new file and the old ones move down, the oldest
// beyond `keep` dropped; a file past its size is rotated during the run.
TEST(LogFile, KeepsEveryLineAndRotatesByRunAndBySize) {
    const auto dir = std::filesystem::temp_directory_path() / ("brinholt-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "game.log").string();
    Log::SetEchoToStderr(false);
    std::string error;
    for (int run = 1; run <= 4; ++run) {
        ASSERT_TRUE(Log::OpenFile(path, 1 << 20, 2, error)) << error;
        Log::Info("run " + std::to_string(run));
        Log::Warning("careful");
        Log::CloseFile();
    }
    const std::string now = Read(path);
    EXPECT_NE(now.find("[info] run 4"), std::string::npos) << now;
    EXPECT_NE(now.find("[warning] careful"), std::string::npos);
    EXPECT_NE(Read(path + ".1").find("run 3"), std::string::npos);
    EXPECT_NE(Read(path + ".2").find("run 2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path + ".3")) << "two old files kept";

    ASSERT_TRUE(Log::OpenFile(path, 200, 2, error));
    for (int i = 0; i < 20; ++i) Log::Info("a line of about forty bytes " + std::to_string(i));
    Log::CloseFile();
    EXPECT_LE(std::filesystem::file_size(path), 400u);
    EXPECT_NE(Read(path).find("bytes 19"), std::string::npos) << "the newest lines are in the file";
    EXPECT_GT(Lines(Read(path + ".1")), 2);
    EXPECT_FALSE(Log::OpenFile((dir / "no" / "such" / "dir.log").string(), 100, 1, error));
    EXPECT_NE(error.find("dir.log"), std::string::npos);
    Log::SetEchoToStderr(true);
    std::filesystem::remove_all(dir);
}

namespace {
std::string RunGame(const std::string& args) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("brinholt-logrun-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string command = std::string(BRINHOLT_EXECUTABLE) + " --headless --frames 400 --prefs " +
                                (dir / "p.sqlite3").string() + " --analytics " + (dir / "a.jsonl").string() +
                                " --log-file " + (dir / "full.log").string() + " " + args + " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}
}  // namespace

// The game writes information lines every frame: a default run shows none of them on the
// terminal, --log-level info (or -v) shows them all, and the file has them either way.
TEST(LogLevels, TheTerminalShowsInformationOnlyWhenAsked) {
    const auto log = std::filesystem::temp_directory_path() /
                     ("brinholt-logrun-" + std::to_string(::getpid())) / "full.log";
    const std::string quiet = RunGame("");
    EXPECT_EQ(quiet.find("[info]"), std::string::npos) << quiet;
    const std::string file = Read(log);
    EXPECT_GT(Lines(file), 20);
    EXPECT_NE(file.find("[info]"), std::string::npos);

    const std::string verbose = RunGame("--log-level info");
    EXPECT_EQ(Lines(verbose), Lines(Read(log))) << "every line of the log, and nothing else";
    EXPECT_EQ(RunGame("-v"), verbose);
    EXPECT_NE(RunGame("--log-level loud").find("--log-level needs error, warning or info"),
              std::string::npos);
    std::filesystem::remove_all(log.parent_path());
}

// A callback may subscribe, unsubscribe or log: the subscribers of a line are those of when its
// delivery began, and a line logged inside a callback comes after the current one has reached
// everybody.
TEST(LogSubscribers, ChangesMadeInsideACallbackTakeEffectFromTheNextLine) {
    Log::SetEchoToStderr(false);
    std::vector<std::string> heard;
    uint64_t late = 0, second = 0;
    const uint64_t first = Log::Subscribe([&](LogLevel, const std::string& m) {
        heard.push_back("1:" + m);
        if (m == "subscribe")
            late = Log::Subscribe([&](LogLevel, const std::string& l) { heard.push_back("3:" + l); });
        if (m == "drop") Log::Unsubscribe(second);
        if (m == "nested") Log::Info("inner");
    });
    second = Log::Subscribe([&](LogLevel, const std::string& m) { heard.push_back("2:" + m); });
    for (const char* line : {"subscribe", "after", "drop", "nested"}) Log::Info(line);
    Log::Unsubscribe(first);
    Log::Unsubscribe(second);
    Log::Unsubscribe(late);
    Log::Info("nobody");
    const std::vector<std::string> expected = {"1:subscribe", "2:subscribe", "1:after", "2:after",
                                               "3:after",     "1:drop",      "2:drop",  "3:drop",
                                               "1:nested",    "3:nested",    "1:inner", "3:inner"};
    EXPECT_EQ(heard, expected);
}
