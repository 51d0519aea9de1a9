#pragma once
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Object.h"

namespace Platform {

// The optional argument of an authored call.
using AuthoredArgument = std::variant<std::monostate, int, float, std::string, bool>;

// An event bound in the authored data: a list of calls, each a target (a scene object or one of
// its components), a registered operation and an optional argument. Authored as
//   [{"target": "Canvas/WinScreen", "component": "WinScreen", "operation": "LoadNextLevel"},
//    {"target": "Canvas/Hint", "operation": "SetActive", "bool": false}]
// Targets that were destroyed are skipped. Code may add calls too (AddListener).
class AuthoredEvent {
public:
    struct Call {
        ObjectId target;
        std::function<void(Object*, const AuthoredArgument&)> operation;
        AuthoredArgument argument;
        std::string description;  // "Canvas/WinScreen.LoadNextLevel", for logs
    };

    void AddCall(Call call) { calls_.push_back(std::move(call)); }
    // A code listener; it has no target and is always called.
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() const;
    bool Empty() const { return calls_.empty() && listeners_.empty(); }
    size_t CallCount() const { return calls_.size() + listeners_.size(); }
    const std::vector<Call>& Calls() const { return calls_; }

private:
    std::vector<Call> calls_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace Platform
