#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/DebugKeys.h"
#include "platform/core/Engine.h"

namespace Platform {

// Command-line options of the brinholt executable.
struct AppOptions {
    bool headless = false;
    long frames = -1;       // stop after this many frames; -1 runs until the window closes
    std::string prefsPath;  // --prefs; empty: BRINHOLT_PREFS or the per-user data folder
    std::optional<uint64_t> seed;
    std::string assetDir;        // --assets
    std::string inputScript;     // --input: JSON Lines of input events to play
    std::string recordPath;      // --record: writes the session's input as such a script
    std::string screenshotPath;  // --screenshot: the last frame as a PNG
    std::string analyticsPath;   // --analytics: where analytics events are appended
    std::string startScene;      // --scene: start here instead of build index 0 (development)
    bool debugKeys = false;      // --debug-keys: the bindings below are on
    std::vector<DebugKeys::Binding> debugKeyBindings;  // the game's, set by whoever runs it
    bool reportFirstFrame = false;     // --report-first-frame: a line on stdout when frame one ends
    std::string logLevel = "warning";  // --log-level (or -v for info): the least the terminal shows
    std::string logFile;               // --log-file: empty means the per-user data folder; "none" writes none
    bool fpsReport = false;            // --fps-report: a window's measured frame rate, printed at the end
    bool portrait = false;
    int width = 1280, height = 720;
    std::string safeArea;  // --safe-area T,B,L,R: the screen's insets (SafeArea)
    bool showVersion = false;
    bool showHelp = false;
    bool showFields = false;  // --fields: print every authored field with its range and exit
};

// Parses argv; on a bad option fills `error` and returns nothing.
std::optional<AppOptions> ParseArguments(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

// One run of the game: builds the engine and the platform services, loads the first scene and
// runs the frame loop. Platform services (store, input, physics, renderer, audio and haptics,
// analytics) are created in Run, in that order, and torn down in reverse. A window's frame loop
// keeps to the player's frame-rate cap (PlayerSettings); headless runs go as fast as they can.
class Application {
public:
    explicit Application(AppOptions options) : options_(std::move(options)) {}
    // Returns the process exit code.
    int Run();
    static const char* Version() { return BRINHOLT_VERSION; }

    // A check of the authored data, run after the build list is read and before the first scene
    // loads. Returning false (with `error` naming the file and the broken rule) refuses the start:
    // the error is logged and Run returns 1. The game adds its checks at registration time.
    using StartupCheck = std::function<bool(const std::vector<std::string>& buildList, std::string& error)>;
    static void AddStartupCheck(StartupCheck check);

private:
    AppOptions options_;
};

}  // namespace Platform
