#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace Platform {

// Development keys (--debug-keys): each binding calls a registered operation of the first live,
// active component of a type, by its authored names, when its key goes down, so that no game
// component carries code for them. The game hands its bindings to the application
// (AppOptions::debugKeyBindings); the platform names none of the game's types.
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

    void BeginFrame() override;
    // Calls the binding's operation now; false (logged) when no such component or operation runs.
    static bool Call(const Binding& binding);

private:
    Engine& engine_;
    std::vector<Binding> bindings_;
};

}  // namespace Platform
