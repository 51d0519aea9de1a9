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
// one frame after the level starts when it stands already. Raises nothing.
class BuildingTutorial : public Platform::Component {
public:
    void HandleBuildingConstructed(Building* building);

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Platform::Routine RemoveIfBuilt();

    Platform::Ref<Building> buildingRequired;
};

}  // namespace Corvale::Brinholt
