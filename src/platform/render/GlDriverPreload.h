#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

// Loads the EGL client libraries and the OpenGL driver behind them on a thread of its own, started
// before the window opens, so that opening the window's GL context finds them loaded. With Mesa
// the driver is a large library (and the code generator it links), whose loading was about half
// of opening a window; loaded here it overlaps the rest of the start.
//
// It only loads: whatever the window later opens is opened as before, and the dynamic loader hands
// it the object already in memory. The driver is Mesa's software one; on systems that build all of
// Mesa's drivers into one file under many names (Debian does), that is the same object as the
// hardware ones. A library that isn't there is skipped. The handles are kept to the end of the
// process: the window uses what they hold.
class GlDriverPreload {
public:
    GlDriverPreload();
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

    // Waits for the loading to end (tests; the destructor).
    void Wait();
    // After Wait: the files loaded, by their paths, and how long it took.
    const std::vector<std::string>& Loaded() const { return loaded_; }
    std::chrono::duration<double, std::milli> Took() const { return took_; }

    // The folders Mesa looks for its drivers in: LIBGL_DRIVERS_PATH's, else the one beside the
    // library given (Mesa's EGL library: its drivers live in dri/ beside it).
    static std::vector<std::string> DriverFolders(const std::string& besideLibrary);

private:
    void Load();

    std::vector<std::string> loaded_;
    std::chrono::duration<double, std::milli> took_{};
    std::thread thread_;
};

}  // namespace Platform
