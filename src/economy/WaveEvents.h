#pragma once
#include "platform/Component.h"
#include "platform/Ref.h"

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
