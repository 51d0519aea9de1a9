#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// Shows the crew's name tags of the occupied slots only: tag i (child i of `tags`) is active
// while crew slot i (child i of `slots`) holds a fisherman. The tags live beside the slots, since
// a slot's children are its fisherman.
class CrewNameTags : public Platform::Component {
public:
    static void Register(Platform::TypeRegistry& r);

protected:
    void OnLateUpdate() override;

private:
    Platform::Ref<Platform::Transform> slots;
    Platform::Ref<Platform::Transform> tags;
};

}  // namespace Corvale::Brinholt
