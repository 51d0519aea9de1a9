#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

enum class LogLevel { Info, Warning, Error };

// The platform log. Every line goes to standard error and to each subscriber, in the order they
// subscribed. Subscribers may subscribe or unsubscribe from inside a callback; such changes take
// effect from the next line. Lines logged from inside a callback are delivered after the current
// line has reached every subscriber (no recursion).
class Log {
public:
    using Callback = std::function<void(LogLevel, const std::string&)>;

    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    // Returns a token for Unsubscribe.
    static uint64_t Subscribe(Callback callback);
    static void Unsubscribe(uint64_t token);

    // Standard error echo; tests turn it off to keep their output readable.
    static void SetEchoToStderr(bool echo);
    static const char* LevelName(LogLevel level);
};

}  // namespace Platform
