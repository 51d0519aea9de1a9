#pragma once
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace Platform {

// Development keys (--debug-keys): each binding calls a registered operation of the first live,
// active component of a type, by its authored names, when its key goes down. It lives in the
// platform layer so that nothing in the game's components wins or loses a level; the game's code
// is reached only through its registered operations.
//   {"F5", "LevelManager", "WinGame"}
// Reads the frame's key state in BeginFrame, so add it after the input system.
class DebugKeys final : public EngineSystem {
public:
    struct Binding {
        std::string key;        // Input key name ("F5")
        std::string component;  // authored component type name
        std::string operation;  // registered operation without an argument
    };

    // Adds itself to the engine; removes itself when destroyed.
    DebugKeys(Engine& engine, std::vector<Binding> bindings);
    ~DebugKeys() override;
    DebugKeys(const DebugKeys&) = delete;
    DebugKeys& operator=(const DebugKeys&) = delete;
    // The game's bindings: F5 wins and F6 loses the running level.
    static std::vector<Binding> LevelBindings();

    void BeginFrame() override;
    // Calls the binding's operation now; false (logged) when no such component or operation runs.
    static bool Call(const Binding& binding);

private:
    Engine& engine_;
    std::vector<Binding> bindings_;
};

}  // namespace Platform
