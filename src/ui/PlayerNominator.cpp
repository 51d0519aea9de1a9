/*
 * Hands out random crew names to labels without repeating one. OnStart compares the names already
 * used with the total from DistinctNames before each draw, then redraws until an unused name comes
 * up; that check is what lets the redrawing end.
 */
#include "ui/PlayerNominator.h"

#include <algorithm>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

namespace Corvale::Brinholt {

std::string PlayerNominator::NameTag(Country country, const std::string& name) {
    return std::string("<sprite name=\"") + FlagSpriteName(country) + "\"> " + name;
}

size_t PlayerNominator::DistinctNames() const {
    // A set, because usedNames compares names without their country: a name found in two groups
    // can be given only once and must count once.
    std::set<std::string> all;
    for (const NameDefinitions& group : definitions) all.insert(group.names.begin(), group.names.end());
    return all.size();
}

void PlayerNominator::OnStart() {
    const size_t distinct = DistinctNames();
    const int groups = static_cast<int>(definitions.size());
    for (auto& ref : nameTextObjects) {
        // Without a name left to give, redrawing would never end: the label keeps its text.
        if (usedNames.size() >= distinct) {
            Platform::Log::Warning("PlayerNominator on '" + Name() + "': more labels than distinct names");
            return;
        }
        const NameDefinitions* group = nullptr;
        std::string name;
        // With no groups or only empty ones the check above has already returned, so Range has at
        // least one group to choose from.
        do {
            group = &definitions[static_cast<size_t>(Platform::Random::Range(0, groups))];
            // In a do-while, `continue` jumps to the condition, which sees the empty group and
            // draws again.
            if (group->names.empty()) continue;
            name = group->names[static_cast<size_t>(
                Platform::Random::Range(0, static_cast<int>(group->names.size())))];
        } while (group->names.empty() ||
                 std::find(usedNames.begin(), usedNames.end(), name) != usedNames.end());
        // The name is spent even if the label reference is empty.
        usedNames.push_back(name);
        if (Platform::TextLabel* label = ref.Get()) label->SetText(NameTag(group->country, name));
    }
}

void PlayerNominator::Register(Platform::TypeRegistry& r) {
    r.AddComponent<PlayerNominator>("PlayerNominator")
        .Field("nameTextObjects", &PlayerNominator::nameTextObjects)
        .Field("definitions", &PlayerNominator::definitions);
}

}  // namespace Corvale::Brinholt
