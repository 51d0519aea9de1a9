#include "fishing/SplineControllerRB.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void SplineControllerRB::Register(Platform::TypeRegistry& r) {
    r.AddComponent<SplineControllerRB>("SplineControllerRB").Field("Distance", &SplineControllerRB::Distance);
}

}  // namespace Corvale::Brinholt
