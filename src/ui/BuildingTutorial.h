#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

class Building;

// A hint that asks for one building to be built. Removed when that building is constructed, or
// from one frame after the level starts on when it is seen standing. Raises nothing.
//
// The second rule carries a site's first purchase: a site hides its finished building while
// creating itself, before that building was ever enabled, so the building's first showing raises
// no OnConstructed; the hint then goes in the frame after the building rose.
class BuildingTutorial : public Platform::Component {
public:
    void HandleBuildingConstructed(Building* building);

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Platform::Routine RemoveWhenBuilt();

    Platform::Ref<Building> buildingRequired;
};

}  // namespace Corvale::Brinholt
