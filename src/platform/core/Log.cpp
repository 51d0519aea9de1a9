/*
 * Sends a line to standard error, an optional file and the subscribers, in that order, under one
 * recursive lock. The state sits in a single LogState: Subscribe and Unsubscribe swap its
 * subscriber list, OpenFile and CloseFile swap its LogFile, and Write reads both. Lines logged by
 * a callback wait in a queue that the outer Write drains before it returns. Until OpenFile
 * succeeds, lines still reach the other two destinations.
 */
#include "platform/core/Log.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform {

namespace {
struct Subscriber {
    uint64_t token;
    Log::Callback callback;
};
struct LogFile {
    std::FILE* file = nullptr;
    std::string path;
    // 0 means no size limit during the run.
    size_t maxBytes = 0;
    size_t written = 0;
    int keep = 0;
};
struct LogState {
    std::recursive_mutex mutex;  // SDL and worker threads may log too
    // Replaced, never edited, when someone (un)subscribes: a line's delivery holds the list it
    // started with, so changes made by a callback take effect from the next line without a copy of
    // the list for every line.
    std::shared_ptr<const std::vector<Subscriber>> subscribers = std::make_shared<std::vector<Subscriber>>();
    std::deque<std::pair<LogLevel, std::string>> pending;
    bool delivering = false;
    bool echo = true;
    LogLevel terminal = LogLevel::Warning;
    uint64_t nextToken = 1;
    LogFile file;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

// 0 information, 1 warning, 2 every kind of error.
int Severity(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return 0;
        case LogLevel::Warning:
            return 1;
        case LogLevel::Error:
        case LogLevel::Assert:
        case LogLevel::Exception:
            return 2;
    }
    return 2;
}

// "<path>.1" is the newest old file.
std::string OldName(const std::string& path, int n) {
    return path + "." + std::to_string(n);
}

// With keep = 3: ".3" is deleted, ".2" becomes ".3", ".1" becomes ".2" and the current file
// becomes ".1". With keep <= 0 the current file is just deleted. Errors land in `ec` and are
// ignored, so a failed step doesn't stop logging.
void Rotate(const std::string& path, int keep) {
    std::error_code ec;
    if (keep <= 0) {
        std::filesystem::remove(path, ec);
        return;
    }
    std::filesystem::remove(OldName(path, keep), ec);
    // Runs from the oldest down, so that each name is vacated before the next newer file moves
    // into it; going upward would overwrite files still to be moved.
    for (int n = keep - 1; n >= 1; --n)
        if (std::filesystem::exists(OldName(path, n), ec))
            std::filesystem::rename(OldName(path, n), OldName(path, n + 1), ec);
    if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, OldName(path, 1), ec);
}

void WriteToFile(LogFile& f, LogLevel level, const std::string& message) {
    if (!f.file) return;
    // Checked before the write, so a file may pass the limit by the length of its last line. If
    // the reopening below fails, `file` stays null and later lines skip the file.
    if (f.maxBytes > 0 && f.written >= f.maxBytes) {
        std::fclose(f.file);
        Rotate(f.path, f.keep);
        f.file = std::fopen(f.path.c_str(), "w");
        f.written = 0;
        if (!f.file) return;
    }
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    // The milliseconds within the current second: 1700000000123 since the epoch gives 123, printed
    // after the dot with leading zeros.
    int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    int n = std::fprintf(f.file, "%s.%03d [%s] %s\n", stamp, ms, Log::LevelName(level), message.c_str());
    // fprintf returns the bytes it wrote, stamp and level included, or a negative number on
    // failure, which must not be added to the unsigned count.
    if (n > 0) f.written += static_cast<size_t>(n);
    if (Severity(level) > 0) std::fflush(f.file);
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Assert:
            return "assert";
        case LogLevel::Exception:
            return "exception";
    }
    return "info";
}

// Case matters, and "assert" and "exception" aren't accepted: as thresholds they would act just
// like "error", since the three share a severity.
std::optional<LogLevel> Log::ParseLevel(const std::string& name) {
    if (name == "info") return LogLevel::Info;
    if (name == "warning") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return std::nullopt;
}

void Log::Info(const std::string& message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(const std::string& message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(const std::string& message) {
    Write(LogLevel::Error, message);
}
void Log::Exception(const std::string& message) {
    Write(LogLevel::Exception, message);
}

void Log::Write(LogLevel level, const std::string& message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Compares severities, not enum values: with the threshold at Error (2), an Exception (2) is
    // shown and a Warning (1) isn't.
    if (s.echo && Severity(level) >= Severity(s.terminal))
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), message.c_str());
    WriteToFile(s.file, level, message);
    // Reached when a callback logs: the recursive lock lets the same thread back in. The line has
    // already gone to the terminal and the file, so it can show up there before the subscribers
    // get it.
    if (s.delivering) {
        s.pending.emplace_back(level, message);
        return;
    }
    s.delivering = true;
    auto deliver = [&s](LogLevel lvl, const std::string& text) {
        // Holding its own pointer keeps this list alive and unchanged while a callback swaps in a
        // new one. A subscriber removed during the line may therefore still be called for it.
        const std::shared_ptr<const std::vector<Subscriber>> subscribers = s.subscribers;
        for (const Subscriber& sub : *subscribers) sub.callback(lvl, text);
    };
    deliver(level, message);
    while (!s.pending.empty()) {
        // Moved out before the pop, so the text outlives its queue entry while callbacks append
        // more. The loop tests the queue again after each delivery and so picks those up too.
        auto [lvl, text] = std::move(s.pending.front());
        s.pending.pop_front();
        deliver(lvl, text);
    }
    s.delivering = false;
}

uint64_t Log::Subscribe(Callback callback) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens count up and aren't given out again after Unsubscribe, so a stale token can't remove
    // a later subscriber.
    uint64_t token = s.nextToken++;
    auto list = std::make_shared<std::vector<Subscriber>>(*s.subscribers);
    list->push_back({token, std::move(callback)});
    s.subscribers = std::move(list);
    return token;
}

void Log::Unsubscribe(uint64_t token) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    auto list = std::make_shared<std::vector<Subscriber>>(*s.subscribers);
    // An unknown token matches nothing and leaves the subscribers as they were.
    std::erase_if(*list, [&](const Subscriber& sub) { return sub.token == token; });
    s.subscribers = std::move(list);
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::SetTerminalLevel(LogLevel minimum) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.terminal = minimum;
}

LogLevel Log::TerminalLevel() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.terminal;
}

bool Log::OpenFile(const std::string& path, size_t maxBytes, int keep, std::string& error) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Closed before Rotate, since the new path may be the one already open and its buffered lines
    // must reach the file before it is renamed. If the new file can't be opened, the old one isn't
    // resumed: file logging stays off.
    if (s.file.file) std::fclose(s.file.file);
    s.file = LogFile{};
    Rotate(path, keep);
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = "the log file '" + path + "' can't be written";
        return false;
    }
    s.file = LogFile{f, path, maxBytes, 0, keep};
    return true;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.file) std::fclose(s.file.file);
    s.file = LogFile{};
}

// If SDL can't supply the folder, the bare file name remains, which means the working directory.
std::string Log::DefaultFilePath() {
    std::string folder;
    if (char* pref = SDL_GetPrefPath("Corvale", "Brinholt")) {
        folder = pref;  // SDL ends the folder with a separator
        SDL_free(pref);
    }
    return folder + "brinholt.log";
}

}  // namespace Platform
