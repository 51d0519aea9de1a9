/*
 * Maps event names to pairs of closures that hide each event's argument types, so joining and
 * leaving need only a name and an owner. The map is ordered by name, which is what sorts the
 * listings.
 */
#include "platform/core/StaticEventCatalogue.h"

#include <map>

namespace Platform {

namespace {
struct Entry {
    std::function<void(const void*, std::function<void()>)> join;
    std::function<void(const void*)> leave;
};
std::map<std::string, Entry>& Entries() {
    // Built on first call, so adding events during static initialisation works in whatever order
    // files initialise.
    static std::map<std::string, Entry> entries;
    return entries;
}
}  // namespace

void StaticEventCatalogue::AddEntry(const std::string& name, JoinFn join, LeaveFn leave) {
    // Adding a name again replaces its closures; handlers joined earlier stay on the event they
    // joined.
    Entries()[name] = {std::move(join), std::move(leave)};
}

bool StaticEventCatalogue::Join(const std::string& name, const void* owner, std::function<void()> handler) {
    auto it = Entries().find(name);
    if (it == Entries().end()) return false;
    it->second.join(owner, std::move(handler));
    return true;
}

bool StaticEventCatalogue::Leave(const std::string& name, const void* owner) {
    auto it = Entries().find(name);
    if (it == Entries().end()) return false;
    // True means the name is known, not that a handler was removed.
    it->second.leave(owner);
    return true;
}

bool StaticEventCatalogue::Contains(const std::string& name) {
    return Entries().count(name) > 0;
}

std::vector<std::string> StaticEventCatalogue::Names() {
    std::vector<std::string> out;
    for (auto& [name, entry] : Entries()) out.push_back(name);
    return out;
}

std::string StaticEventCatalogue::NamesText() {
    std::string text;
    for (auto& [name, entry] : Entries()) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace Platform
