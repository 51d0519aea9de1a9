#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

class Boat;

// Base of the components that drive a boat: finds the Boat on the same scene object on creation.
// A derived class extends OnCreate and calls this one first.
class BoatController : public Platform::Component {
public:
    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;

    Platform::Ref<Boat> boat;
};

}  // namespace Corvale::Brinholt
