#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"
#include "platform/core/Vector2.h"
#include "platform/input/OnScreenJoystick.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// The single point through which game code reads the on-screen joystick (one manager per level
// scene). GetInput() is the control's direction as it is: x is the push to the right, y the push
// up the screen, length at most 1, zero while untouched. Joystick x maps to world x and joystick y
// to world z, whatever the camera does.
class JoystickInputManager : public Platform::Component {
public:
    Platform::Ref<Platform::OnScreenJoystick> joystick;  // authored
    // The manager created last; set on creation, never cleared (absent once it is destroyed).
    static inline Platform::Ref<JoystickInputManager> instance;
    static inline Platform::StaticEvent<> onPointerDown;  // a touch began on the control
    static inline Platform::StaticEvent<> onPointerUp;    // the touch on the control was released

    // A manager exists and has a joystick.
    static bool HasInput();
    // The joystick's direction; callers read it only while HasInput(). Without a manager or a
    // joystick it is the zero vector.
    static Platform::Vector2 GetInput();
    // Show the control so that it takes touches / zero its direction and hide it.
    void EnableJoystick();
    void DisableJoystick();

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void HandlePointerDown();
    void HandlePointerUp();

    Platform::Ref<Platform::OnScreenJoystick> subscribed_;  // the control our handlers are joined to
};

}  // namespace Corvale::Brinholt
