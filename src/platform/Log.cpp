/*
 * Sends each log line to standard error and then to the subscribers, through one function-local
 * state guarded by one mutex. Write puts the line on a queue, and the outermost Write drains that
 * queue while it holds the lock. A Write made from inside a callback adds to the queue and
 * returns, so subscribers see one line after another.
 */
#include "platform/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform {

namespace {
struct Subscriber {
    uint64_t token;
    Log::Callback callback;
};
struct LogState {
    // Recursive because callbacks run with the lock held, and one that logs or subscribes locks it
    // again on the same thread.
    std::recursive_mutex mutex;  // SDL and worker threads may log too
    std::vector<Subscriber> subscribers;
    std::deque<std::pair<LogLevel, std::string>> pending;
    bool delivering = false;
    bool echo = true;
    uint64_t nextToken = 1;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Info(const std::string& message) { Write(LogLevel::Info, message); }
void Log::Warning(const std::string& message) { Write(LogLevel::Warning, message); }
void Log::Error(const std::string& message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, const std::string& message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", LevelName(level), message.c_str());
    s.pending.emplace_back(level, message);
    // If a callback logs B while A is going out, B is echoed at once and queued above; the loop
    // below hands it on after A's last subscriber.
    if (s.delivering) return;
    s.delivering = true;
    while (!s.pending.empty()) {
        auto [lvl, text] = std::move(s.pending.front());
        s.pending.pop_front();
        auto subscribers = s.subscribers;  // a callback may (un)subscribe
        for (auto& sub : subscribers) sub.callback(lvl, text);
    }
    s.delivering = false;
}

uint64_t Log::Subscribe(Callback callback) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    uint64_t token = s.nextToken++;
    s.subscribers.push_back({token, std::move(callback)});
    return token;
}

void Log::Unsubscribe(uint64_t token) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.subscribers, [&](const Subscriber& sub) { return sub.token == token; });
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace Platform
