#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/StaticEvent.h"

namespace Platform {

// The game's static events by name, so authored data can react to them (SoundOnEvent) without
// the platform knowing the game's classes. The game adds its events once at start-up:
//   StaticEventCatalogue::Add("Fish.OnCaught", Fish::OnCaught);
// A joined handler is called on every raise, with the event's arguments dropped; it is an
// ordinary handler of the event, so the event's own rules (join order, leaving during a raise)
// hold for it.
class StaticEventCatalogue {
public:
    template <class... Args>
    static void Add(const std::string& name, StaticEvent<Args...>& event) {
        AddEntry(
            name,
            [&event](const void* owner, std::function<void()> handler) {
                event.JoinFunction(owner, [handler = std::move(handler)](Args...) { handler(); });
            },
            [&event](const void* owner) { event.LeaveFunction(owner); });
    }

    // False when no event has that name.
    static bool Join(const std::string& name, const void* owner, std::function<void()> handler);
    static bool Leave(const std::string& name, const void* owner);
    static bool Contains(const std::string& name);
    // Every name, sorted; and the same as one comma-separated line for messages.
    static std::vector<std::string> Names();
    static std::string NamesText();

private:
    using JoinFn = std::function<void(const void*, std::function<void()>)>;
    using LeaveFn = std::function<void(const void*)>;
    static void AddEntry(const std::string& name, JoinFn join, LeaveFn leave);
};

}  // namespace Platform
