#pragma once
#include "economy/Building.h"
#include "platform/core/Ref.h"

namespace Platform {
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// A fishermen's house. Shown again after having been hidden (built), it moves the end point of its
// new fisherman's path onto the boat's next vacant crew slot, delayToSetPos seconds later.
class FishermanHouse : public Building {
public:
    static void Register(Platform::TypeRegistry& r);

protected:
    void OnEnable() override;

private:
    Platform::Ref<Platform::Transform> vacantSeatSpline;
    float delayToSetPos = 1.0f;
};

}  // namespace Corvale::Brinholt
