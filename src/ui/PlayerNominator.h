#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/NameDefinitions.h"

namespace Platform {
class TextLabel;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// Before its first frame, gives each of its labels a name it has not given yet, drawn group
// first (each group equally likely whatever its size), written as the group's flag sprite and the
// name: <sprite name="IT"> Giulia. Nothing is stored, so each load draws anew.
class PlayerNominator : public Platform::Component {
public:
    // The label text for a name of a group of `country`.
    static std::string NameTag(Country country, const std::string& name);

    const std::vector<std::string>& UsedNames() const { return usedNames; }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnStart() override;

private:
    // The number of distinct names over all groups.
    size_t DistinctNames() const;

    std::vector<Platform::Ref<Platform::TextLabel>> nameTextObjects;
    std::vector<NameDefinitions> definitions;
    std::vector<std::string> usedNames;
};

}  // namespace Corvale::Brinholt
