#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

class BuildingBuyer;

// On a site's wave object: its authored animation calls CallIsland at the moment the building
// should rise.
class WaveEvents : public Platform::Component {
public:
    void CallIsland();

    static void Register(Platform::TypeRegistry& r);

private:
    Platform::Ref<BuildingBuyer> buildingBuyer;
};

}  // namespace Corvale::Brinholt
