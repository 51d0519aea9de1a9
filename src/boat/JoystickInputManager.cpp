/*
 * Stands between one on-screen joystick and the game: the static readers go through instance to
 * the control's direction, and the control's pointer events are passed on as static events.
 * Callers therefore need no reference to the manager or the control.
 */
#include "boat/JoystickInputManager.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

using Platform::OnScreenJoystick;

void JoystickInputManager::Register(Platform::TypeRegistry& r) {
    r.AddComponent<JoystickInputManager>("JoystickInputManager")
        .Field("joystick", &JoystickInputManager::joystick)
        .Operation("EnableJoystick", &JoystickInputManager::EnableJoystick)
        .Operation("DisableJoystick", &JoystickInputManager::DisableJoystick);
}

// The handlers join the control set at this moment. A joystick assigned later is read by GetInput,
// but its touches are not passed on.
void JoystickInputManager::OnCreate() {
    instance = this;
    if (OnScreenJoystick* j = joystick.Get()) {
        j->OnPointerUp.Join<&JoystickInputManager::HandlePointerUp>(this);
        j->OnPointerDown.Join<&JoystickInputManager::HandlePointerDown>(this);
        // Remembered apart from the public joystick field, which may point to another control by
        // the time the handlers are taken off.
        subscribed_ = j;
    }
}

void JoystickInputManager::OnDestroy() {
    // A destroyed control took its subscriber lists with it.
    if (OnScreenJoystick* j = subscribed_.Get()) {
        j->OnPointerUp.Leave<&JoystickInputManager::HandlePointerUp>(this);
        j->OnPointerDown.Leave<&JoystickInputManager::HandlePointerDown>(this);
    }
    subscribed_.Reset();
}

bool JoystickInputManager::HasInput() {
    JoystickInputManager* m = instance.Get();
    // An instance whose joystick has been destroyed counts as no input too.
    return m && m->joystick;
}

Platform::Vector2 JoystickInputManager::GetInput() {
    JoystickInputManager* m = instance.Get();
    OnScreenJoystick* j = m ? m->joystick.Get() : nullptr;
    return j ? j->Direction() : Platform::Vector2::Zero();
}

void JoystickInputManager::EnableJoystick() {
    if (OnScreenJoystick* j = joystick.Get()) j->Show();
}

void JoystickInputManager::DisableJoystick() {
    if (OnScreenJoystick* j = joystick.Get()) j->Hide();
}

void JoystickInputManager::HandlePointerDown() {
    if (onPointerDown.HasSubscribers()) onPointerDown.Raise();
}

void JoystickInputManager::HandlePointerUp() {
    if (onPointerUp.HasSubscribers()) onPointerUp.Raise();
}

}  // namespace Corvale::Brinholt
