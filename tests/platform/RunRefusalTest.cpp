// Runs of the real game that must stop at once with exit code 1 and one line saying why, instead
// of running unseen, playing nothing, overwriting a script, sharing a store or failing mid-game.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/StoreLock.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode;
    std::string output;
};

// Runs a shell command to its end and returns its exit code and everything it printed, with stderr
// folded into stdout so that a message on either is found. The exit code is -1 if the pipe can't
// be opened or the process didn't exit normally, so neither can pass for the expected 1.
GameRun RunGame(const std::string& command) {
    GameRun r{-1, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(RunRefusal, EachBadRunStopsWithOneClearLine) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("brinholt-refusal-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = (dir / "script.jsonl").string();
    std::ofstream(script) << "{\"t\": 0.1, \"type\": \"key_down\", \"key\": \"M\"}\n";
    // The game's own assets with one level broken.
    const fs::path assets = dir / "assets";
    // The whole asset tree is copied first, so that Level2.json, overwritten next, is the one
    // thing that differs from the real assets.
    fs::copy(BRINHOLT_ASSET_DIR, assets, fs::copy_options::recursive);
    std::ofstream(assets / "scenes" / "Level2.json") << R"({"objects": [{"name": 5}]})";
    // A store that another game holds.
    const std::string held = (dir / "held.sqlite3").string();
    std::string lockError;
    // This test process plays the other game: it holds the lock until every case has run, and the
    // expected message below names its own process id.
    auto lock = Platform::StoreLock::Acquire(held, lockError);
    ASSERT_TRUE(lock) << lockError;

    const std::string game = std::string(BRINHOLT_EXECUTABLE) + " --log-file none";
    // Keeps preferences and analytics inside the temporary directory. The held-store case leaves
    // this out because it passes its own --prefs.
    const std::string common =
        " --prefs " + (dir / "prefs.sqlite3").string() + " --analytics " + (dir / "a.jsonl").string();
    struct Case {
        const char* what;
        std::string command;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"no display",
         "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + game + " --frames 5" + common,
         "No display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"recording over the script played",
         game + " --headless --frames 5 --input " + script + " --record " + script + common,
         "is the script --input plays"},
        {"a directory as the script", game + " --headless --frames 5 --input " + dir.string() + common,
         "is a directory, not a script file"},
        {"an endless device as the script", game + " --headless --frames 5 --input /dev/zero" + common,
         "is not a regular file"},
        {"a store another game holds",
         game + " --headless --frames 5 --prefs " + held + " --analytics " + (dir / "a.jsonl").string(),
         "is in use by another running game (process " + std::to_string(::getpid()) + ")"},
        {"a broken level in the build", game + " --headless --frames 5 --assets " + assets.string() + common,
         "Level2.json: \"name\" must be a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameRun r = RunGame(c.command);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    // The no-display line says how to run after all.
    const GameRun r = RunGame(cases[0].command);
    // r comes from cases[0], so the no-display case must stay first in the list.
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
    // The script is left as it was.
    std::ifstream in(script);
    std::string first;
    std::getline(in, first);
    // Recording over the played script must be refused before the file is opened for writing, or
    // this line would be gone.
    EXPECT_EQ(first, "{\"t\": 0.1, \"type\": \"key_down\", \"key\": \"M\"}");
    // Gives up the lock before the directory that holds its store is deleted.
    lock.reset();
    fs::remove_all(dir);
}
