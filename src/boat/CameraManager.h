#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CameraRig;
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// Switches the view between a close and a far camera rig by their priorities: close while fish
// are near the boat and while the boat is moved to a building site, far otherwise. Which rig
// leads at the start is authored.
class CameraManager : public Platform::Component {
public:
    // Far 0, close 1.
    void SwitchToClose();
    // The same; the point the boat is moved to is not used.
    void SwitchToClose(Platform::Transform* point);
    // Far 1, close 0.
    void SwitchToFar();

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void SetPriorities(int farPriority, int closePriority);

    Platform::Ref<Platform::CameraRig> closeCamera;
    Platform::Ref<Platform::CameraRig> farCamera;
};

}  // namespace Corvale::Brinholt
