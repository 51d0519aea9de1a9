#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Platform {

// The kinds of log line. Assert and Exception are errors for the terminal's filter; subscribers
// (the log console) tell them apart.
enum class LogLevel { Info, Warning, Error, Assert, Exception };

// The platform log. Every line goes to each subscriber, in the order they subscribed, and to the
// log file when one is open; the terminal (standard error) shows only lines at or above its
// threshold (warnings and errors unless asked for more), so the game's information lines stay in
// the log and the console without flooding it.
// Subscribers may subscribe or unsubscribe from inside a callback; such changes take effect from
// the next line. Lines logged from inside a callback are delivered after the current line has
// reached every subscriber (no recursion). Any thread may log; delivery holds the log's lock.
class Log {
public:
    using Callback = std::function<void(LogLevel, const std::string&)>;

    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    static void Exception(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    // Returns a token for Unsubscribe.
    static uint64_t Subscribe(Callback callback);
    static void Unsubscribe(uint64_t token);

    // Standard error echo; tests turn it off to keep their output readable.
    static void SetEchoToStderr(bool echo);
    // The least severe kind the terminal shows (default: Warning). Info shows every line.
    static void SetTerminalLevel(LogLevel minimum);
    static LogLevel TerminalLevel();
    static const char* LevelName(LogLevel level);
    // "info", "warning", "error" (as --log-level takes them); nothing for anything else.
    static std::optional<LogLevel> ParseLevel(const std::string& name);

    // Writes every line, time-stamped, to `path` as well. The file of the previous run moves to
    // "<path>.1" (and so on up to `keep` old files, the oldest dropped); a file that grows past
    // `maxBytes` during the run is rotated the same way, so the folder stays bounded at about
    // (keep + 1) * maxBytes. False (with `error`) when the file can't be opened; the log goes on
    // without it. Information lines are buffered; warnings and errors are flushed at once.
    static bool OpenFile(const std::string& path, size_t maxBytes, int keep, std::string& error);
    static void CloseFile();
    // "brinholt.log" in the per-user data folder.
    static std::string DefaultFilePath();
};

}  // namespace Platform
