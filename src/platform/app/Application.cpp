#include "platform/app/Application.h"

#include <SDL.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "platform/analytics/Analytics.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/app/DebugKeys.h"
#include "platform/app/FramePacer.h"
#include "platform/app/PlatformTypes.h"
#include "platform/app/PlayerSettings.h"
#include "platform/app/SceneCheckRecord.h"
#include "platform/audio/Audio.h"
#include "platform/audio/MixerAudio.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/core/Assets.h"
#include "platform/core/BuildList.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/SafeArea.h"
#include "platform/core/StoreLock.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/GamepadHaptics.h"
#include "platform/input/Haptics.h"
#include "platform/input/InputSystem.h"
#include "platform/input/RecordingHaptics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GlDriverPreload.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

namespace {
std::vector<Application::StartupCheck>& StartupChecks() {
    static std::vector<Application::StartupCheck> checks;
    return checks;
}

// Unbinds the analytics backend on every way out of Run.
struct AnalyticsBinding {
    explicit AnalyticsBinding(AnalyticsBackend* backend) { Analytics::SetBackend(backend); }
    ~AnalyticsBinding() { Analytics::SetBackend(nullptr); }
};

// A window needs a display: without one SDL falls back to an off-screen driver, and the game
// would run unseen until killed.
bool DisplayAvailable(std::string& why) {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // A driver named on purpose (kmsdrm on a console, offscreen for tools) is the user's choice.
    if (set("SDL_VIDEODRIVER")) return true;
    if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

std::string NoDisplayText(const std::string& why) {
    return "No display: " + why +
           ", so no window can open. Run without a window with --headless (add --frames N to stop "
           "after N frames), or under a virtual display: xvfb-run -a -s \"-screen 0 1280x720x24\" "
           "brinholt ...";
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec) && !ec;
}

// A log file is rotated past 4 MB; three old ones are kept.
constexpr size_t kLogFileBytes = 4u << 20;
constexpr int kLogFilesKept = 3;
// The same for sound and vibration.
struct AudioBinding {
    AudioBinding(AudioBackend* audio, HapticsBackend* haptics) {
        Audio::SetBackend(audio);
        Haptics::SetBackend(haptics);
    }
    ~AudioBinding() {
        Audio::StopMusic();
        Audio::SetBackend(nullptr);
        Haptics::SetBackend(nullptr);
    }
};

bool ParseLong(const std::string& s, long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

std::string UsageText() {
    return "usage: brinholt [options]\n"
           "  --headless            run without a window, on a virtual clock (1/60 s a frame)\n"
           "  --frames N            stop after N frames\n"
           "  --prefs PATH          the preferences store file (default: per-user data folder)\n"
           "  --seed N              seed of the random generator\n"
           "  --input PATH          play an input script (JSON Lines)\n"
           "  --record PATH         record this session's input as a script\n"
           "  --screenshot PATH     write the last frame as a PNG\n"
           "  --analytics PATH      append analytics events to this file\n"
           "  --scene NAME          start at this scene instead of build index 0\n"
           "  --assets DIR          the asset folder\n"
           "  --size WxH            window or headless screen size in pixels (default 1280x720)\n"
           "  --portrait            a portrait window (720x1280)\n"
           "  --safe-area T,B,L,R   the screen's insets from its top, bottom, left and right edges,\n"
           "                        in pixels, or as fractions of the screen below 1 (default 0)\n"
           "  --debug-keys          F5 wins and F6 loses the running level\n"
           "  --report-first-frame  print \"first frame\" to standard output when frame one is drawn\n"
           "  --fields              print every authored field, its kind and range, and exit\n"
           "  --log-level LEVEL     what the terminal shows: error, warning (default) or info\n"
           "  -v, --verbose         the same as --log-level info\n"
           "  --log-file PATH       the full log (default: brinholt.log in the per-user data folder;\n"
           "                        none: no file)\n"
           "  --fps-report          print a window's measured frame rate at the end\n"
           "  --version             print the version and exit\n";
}

std::optional<AppOptions> ParseArguments(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--report-first-frame")
            o.reportFirstFrame = true;
        else if (a == "--debug-keys")
            o.debugKeys = true;
        else if (a == "--fps-report")
            o.fpsReport = true;
        else if (a == "--portrait") {
            o.portrait = true;
            o.width = 720;
            o.height = 1280;
        } else if (a == "--version")
            o.showVersion = true;
        else if (a == "--help" || a == "-h")
            o.showHelp = true;
        else if (a == "--fields")
            o.showFields = true;
        else if (a == "-v" || a == "--verbose")
            o.logLevel = "info";
        else if (a == "--log-level") {
            if (!value(v)) return std::nullopt;
            if (!Log::ParseLevel(v)) {
                error = "--log-level needs error, warning or info, not '" + v + "'";
                return std::nullopt;
            }
            o.logLevel = v;
        } else if (a == "--log-file") {
            if (!value(o.logFile)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseLong(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            long s = 0;
            if (!ParseLong(v, s)) {
                error = "--seed needs a whole number, not '" + v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<uint64_t>(s);
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            size_t x = v.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) ||
                w < 64 || h < 64) {
                error = "--size needs WIDTHxHEIGHT, such as 1280x720";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--safe-area") {
            if (!value(v)) return std::nullopt;
            SafeArea::Insets insets;
            std::string why;
            if (!SafeArea::Parse(v, insets, why)) {
                error = "--safe-area " + why;
                return std::nullopt;
            }
            o.safeArea = v;
        } else if (a == "--prefs") {
            if (!value(o.prefsPath)) return std::nullopt;
        } else if (a == "--input") {
            if (!value(o.inputScript)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.recordPath)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath)) return std::nullopt;
        } else if (a == "--analytics") {
            if (!value(o.analyticsPath)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.startScene)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetDir)) return std::nullopt;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

void Application::AddStartupCheck(StartupCheck check) {
    StartupChecks().push_back(std::move(check));
}

int Application::Run() {
    if (options_.showVersion) {
        std::printf("brinholt %s\n", Version());
        return 0;
    }
    if (options_.showHelp) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }
    PlatformTypes::RegisterAll();
    if (options_.showFields) {
        std::printf("%s", TypeRegistry::Get().FieldList().c_str());
        return 0;
    }
    Log::SetTerminalLevel(Log::ParseLevel(options_.logLevel).value_or(LogLevel::Warning));
    // The full log, every kind of line, in a file that the next run rotates.
    struct LogFileGuard {
        ~LogFileGuard() { Log::CloseFile(); }
    } logFileGuard;
    if (options_.logFile != "none") {
        std::string logError;
        const std::string logPath = options_.logFile.empty() ? Log::DefaultFilePath() : options_.logFile;
        if (!Log::OpenFile(logPath, kLogFileBytes, kLogFilesKept, logError)) Log::Warning(logError);
    }

    // Windowed, the start runs on three threads until the window wants the GL driver: the
    // driver's libraries load on one (GlDriverPreload), the sprite sheet and the fonts are made
    // on another, and this one starts SDL's video (round trips to the display) and then reads the
    // store, the build list and the scenes. The order matters: while the loader maps the driver
    // it holds its lock for tens of milliseconds, and starting a thread or opening a library
    // waits for that lock. So the drawing thread starts first, and SDL's events before the
    // preload (they open the D-Bus library); SDL's video then needs no library of its own.
    struct SdlStarted {
        Uint32 systems = 0;
        ~SdlStarted() {
            if (systems) SDL_QuitSubSystem(systems);
        }
    } sdlStarted;
    std::optional<GlDriverPreload> glPreload;
    // The sprite sheet (a picture to decode, its smaller levels to make), the fonts (files to
    // read) and their kept glyph pictures. The atlas and fonts are function-local statics: made
    // once, and whoever asks meanwhile waits for them; the thread is joined once the window is
    // open, before any text is laid out.
    std::jthread drawingData;
    if (!options_.headless) {
        std::string why;
        if (!DisplayAvailable(why)) {
            Log::Error(NoDisplayText(why));
            return 1;
        }
        Renderer::PrepareProcess();
        // A failure here is reported by whoever needs the system (the input system, the window).
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) sdlStarted.systems |= SDL_INIT_EVENTS;
        drawingData = std::jthread([] {
            SpriteAtlas::Get();
            Font::Regular().ReadPictures(Font::PicturePath(false));
            Font::Bold().ReadPictures(Font::PicturePath(true));
        });
        glPreload.emplace();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) sdlStarted.systems |= SDL_INIT_VIDEO;
    }
    if (!options_.inputScript.empty() && !options_.recordPath.empty() &&
        SameFile(options_.inputScript, options_.recordPath)) {
        Log::Error("--record '" + options_.recordPath + "' is the script --input plays; recording would " +
                   "overwrite it: record to another file");
        return 1;
    }

    SafeArea::Insets insets;
    std::string insetError;
    if (!options_.safeArea.empty() && SafeArea::Parse(options_.safeArea, insets, insetError))
        SafeArea::Set(insets);

    EngineOptions eo;
    eo.headless = options_.headless;
    eo.seed = options_.seed;
    eo.assetDir = options_.assetDir;
    eo.screenWidth = options_.width;
    eo.screenHeight = options_.height;
    // One game per store, or two would advance the same progress.
    const std::string prefsPath =
        options_.prefsPath.empty() ? Preferences::DefaultPath() : options_.prefsPath;
    std::string lockError;
    std::unique_ptr<StoreLock> storeLock = StoreLock::Acquire(prefsPath, lockError);
    if (!storeLock) {
        Log::Error(lockError);
        return 1;
    }
    // The store outlives the engine: components write to it until their last OnDestroy.
    std::unique_ptr<PreferencesStore> store = PreferencesStore::Open(prefsPath);
    Preferences::Bind(store.get());
    struct Unbind {
        ~Unbind() { Preferences::Bind(nullptr); }
    } unbind;
    Engine engine(eo);
    // Steps in the engine's physics phase; goes before the engine (declared after it).
    PhysicsWorld physics(engine);

    // The build list and the checks of the shipped data read files only: done before SDL starts,
    // while the GL driver still loads.
    std::string buildError;
    auto build = BuildList::Load(Assets::Root() + "/build.json", buildError);
    if (!build) {
        Log::Error(buildError);
        return 1;
    }
    engine.SetBuildList(*build);
    for (auto& check : StartupChecks()) {
        std::string error;
        if (!check(*build, error)) {
            Log::Error(error);
            return 1;
        }
    }
    // A scene of the build that fails to load is a fault of the shipped data: found now, it stops
    // the start, rather than failing in the middle of play, where it would pass for a fault of the
    // player's saved progress.
    // A pass is remembered for the assets and the executable as they are (SceneCheckRecord).
    const std::string checkRecord = SceneCheckRecord::DefaultPath();
    const std::string fingerprint = SceneCheckRecord::Fingerprint(Assets::Root());
#ifdef NDEBUG
    const bool checkedBefore = SceneCheckRecord::Passed(checkRecord, fingerprint);
#else
    const bool checkedBefore = false;  // debug builds check every start
#endif
    if (!checkedBefore) {
        for (const std::string& scene : *build) {
            std::string error;
            if (!engine.CheckSceneBuilds(scene, error)) {
                Log::Error(error);
                return 1;
            }
        }
        SceneCheckRecord::Record(checkRecord, fingerprint);
    }

    // Input: polls the window's events in windowed runs; plays --input, writes --record.
    InputSystem input(engine);
    std::string inputError;
    if (!options_.inputScript.empty() && !input.LoadScript(options_.inputScript, inputError)) {
        Log::Error(inputError);
        return 1;
    }
    if (!options_.recordPath.empty() && !input.StartRecording(options_.recordPath, inputError)) {
        Log::Error(inputError);
        return 1;
    }
    engine.AddSystem(&input);
    // After the input system, so it sees the frame's keys.
    std::unique_ptr<DebugKeys> debugKeys;
    if (options_.debugKeys) debugKeys = std::make_unique<DebugKeys>(engine, options_.debugKeyBindings);

    // Drawing and the interface: the interface system lays out canvases and takes pointer reports;
    // the renderer culls (also headless) and, with a window, draws in EndFrame. Removed from the
    // engine before they go, since the engine outlives them.
    struct SystemGuard {
        Engine& engine;
        EngineSystem* system;
        ~SystemGuard() { engine.RemoveSystem(system); }
    };
    UiSystem ui;
    engine.AddSystem(&ui);
    SystemGuard uiGuard{engine, &ui};
    RendererOptions ro;
    ro.headless = options_.headless;
    ro.width = options_.width;
    ro.height = options_.height;
    ro.vsync = options_.frames < 0;  // timed runs (--frames) go as fast as they can
    // Multisampling costs a software rasteriser about half its frame rate: screenshots only.
    ro.msaa = options_.screenshotPath.empty() ? 0 : 4;
    Renderer renderer(ro);
    std::string renderError;
    if (!renderer.Open(renderError)) {
        Log::Error("No window: " + renderError + " (use --headless to run without one)");
        return 1;
    }
    if (!options_.headless && !std::getenv("SDL_VIDEODRIVER")) {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy") {
            Log::Error(NoDisplayText("the only video driver available is '" + driver + "'"));
            return 1;
        }
    }
    if (glPreload) {
        glPreload->Wait();
        char took[32];
        std::snprintf(took, sizeof took, "%.1f", glPreload->Took().count());
        Log::Info("GL driver loaded beforehand: " + std::to_string(glPreload->Loaded().size()) +
                  " files in " + took + " ms");
    }
    if (drawingData.joinable()) drawingData.join();
    engine.AddSystem(&renderer);
    SystemGuard rendererGuard{engine, &renderer};
    // The input system polls SDL's events; the renderer only hears about resizes.
    renderer.SetPumpEvents(false);
    input.onWindowEvent = [&renderer](const SDL_Event& e) { renderer.HandleWindowEvent(e); };
    if (!options_.screenshotPath.empty() && (options_.headless || options_.frames < 0))
        Log::Warning("--screenshot needs a window and --frames N; no screenshot is taken");

    // Sound: the device in a window, opened once frame one is on the screen (the splash plays
    // nothing, and opening the device costs the start a few milliseconds); until then, headless,
    // or without a device (one line says so, and the game runs silent), a recorder. Vibration: a
    // game controller's rumble in a window.
    RecordingAudio recordingAudio;
    std::unique_ptr<MixerAudio> mixer;
    // A mixer that found no device is kept to the end of the run: letting go of it shuts SDL's audio
    // down, which waits out its device watcher's poll (a tenth of a second).
    std::unique_ptr<MixerAudio> silentMixer;
    auto openSound = [&] {
        mixer = std::make_unique<MixerAudio>();
        std::string audioError;
        if (!mixer->Open(audioError)) {
            Log::Warning("No audio device (" + audioError + "): the game runs silent");
            silentMixer = std::move(mixer);
            return;
        }
        // Binding pushes the volumes and starts the music asked for meanwhile.
        Audio::SetBackend(mixer.get());
    };
    RecordingHaptics recordingHaptics;
    GamepadHaptics gamepadHaptics(input);
    AudioBinding audioBinding(&recordingAudio, renderer.IsWindowed()
                                                   ? static_cast<HapticsBackend*>(&gamepadHaptics)
                                                   : &recordingHaptics);
    PlayerSettings::Load();

    JsonLinesAnalytics analytics(options_.analyticsPath.empty() ? JsonLinesAnalytics::DefaultPath()
                                                                : options_.analyticsPath);
    AnalyticsBinding analyticsBinding(&analytics);

    const std::string first = options_.startScene.empty() ? (*build)[0] : options_.startScene;
    if (!engine.CanLoadScene(first)) {
        Log::Error("The first scene '" + first + "' can't be loaded");
        return 1;
    }
    // Loaded before the first frame, so frame one already runs it.
    if (!engine.LoadSceneImmediately(first)) return 1;

    long frame = 0;
    auto last = std::chrono::steady_clock::now();
    FramePacer pacer;
    // The report leaves out the first frames, which load the level and compile shaders.
    constexpr long kReportFrom = 10;
    std::chrono::steady_clock::time_point reportStart;
    while (!engine.QuitRequested() && (options_.frames < 0 || frame < options_.frames)) {
        if (!options_.screenshotPath.empty() && frame == options_.frames - 1)
            renderer.RequestScreenshot(options_.screenshotPath);
        engine.RunFrame();
        ++frame;
        // For start-up timing from outside: the line arrives when frame one is on the screen,
        // before the frame-rate cap waits.
        if (frame == 1 && options_.reportFirstFrame) {
            std::fputs("first frame\n", stdout);
            std::fflush(stdout);
        }
        if (frame == 1) {
            input.StartGamepads();
            if (renderer.IsWindowed()) openSound();
        }
        if (renderer.IsWindowed()) pacer.Wait(PlayerSettings::FrameRateCap());
        if (frame == kReportFrom) reportStart = std::chrono::steady_clock::now();
        // Interactive play runs on the measured clock; timed runs keep the virtual 1/60 s frames,
        // so a windowed --frames run reaches the same state as a headless one.
        if (renderer.IsWindowed() && options_.frames < 0) {
            auto now = std::chrono::steady_clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            engine.SetMeasuredFrameDelta(dt > 0.1f ? 0.1f : dt);
        }
        if (options_.headless && options_.frames < 0 && frame >= 60L * 60 * 10)
            break;  // headless safety stop
    }
    if (options_.fpsReport) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - reportStart).count();
        if (!renderer.IsWindowed() || frame <= kReportFrom || seconds <= 0)
            std::printf("frame rate: not measured (a window and more than %ld frames needed)\n", kReportFrom);
        else {
            char line[128];
            std::snprintf(line, sizeof line, "frame rate: %.1f fps over %ld frames (cap %d)",
                          static_cast<double>(frame - kReportFrom) / seconds, frame - kReportFrom,
                          PlayerSettings::FrameRateCap());
            // Asked for on the command line: printed whatever the log level.
            std::printf("%s\n", line);
        }
    }
    engine.NotifyQuit();
    Preferences::Flush();
    if (renderer.IsWindowed()) {
        Font::Regular().WritePictures(Font::PicturePath(false));
        Font::Bold().WritePictures(Font::PicturePath(true));
    }
    return 0;
}

}  // namespace Platform
