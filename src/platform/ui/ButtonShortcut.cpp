#include "platform/ui/ButtonShortcut.h"

#include <map>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

namespace {
// Which shortcut last clicked for each key (by the name as authored), and in which frame. A
// shortcut that is gone (a previous level, a previous engine) blocks nothing.
struct LastClick {
    long frame = -1;
    Ref<ButtonShortcut> by;
};
std::map<std::string, LastClick>& LastClicks() {
    static std::map<std::string, LastClick> clicks;
    return clicks;
}

// Whether a touch at the centre of the element's rectangle would reach the element (or one of its
// own children) or nothing, rather than another element on top. Without an interface system or a
// rectangle nothing can cover it.
bool Uncovered(const Component& element) {
    UiSystem* ui = UiSystem::Instance();
    const RectTransform* rect = element.GetComponent<RectTransform>();
    if (!ui || !rect) return true;
    Vector2 min, max;
    rect->PixelBounds(min, max);
    const std::vector<Graphic*> hits = ui->Raycast((min + max) * 0.5f);
    if (hits.empty()) return true;
    for (const Transform* t = hits.front()->GetTransform(); t; t = t->Parent())
        if (t == element.GetTransform()) return true;
    return false;
}
}  // namespace

bool ButtonShortcut::Claim(const std::string& input) {
    LastClick& last = LastClicks()[input];
    if (last.frame == Time::FrameCount() && last.by) return false;
    last = {Time::FrameCount(), this};
    return true;
}

void ButtonShortcut::OnUpdate() {
    const bool keyDown = !key.empty() && Input::GetKeyDown(key);
    const bool buttonDown = !gamepadButton.empty() && Input::GetGamepadButtonDown(gamepadButton);
    if (!keyDown && !buttonDown) return;
    Button* button = GetComponent<Button>();
    if (button && (!button->IsActiveAndEnabled() || !button->IsInteractable())) return;
    if (!Uncovered(*this)) return;
    // Each input presses one shortcut a frame; a key and a gamepad button together press once.
    bool claimed = false;
    if (keyDown && Claim(key)) claimed = true;
    if (buttonDown && Claim("Gamepad " + gamepadButton)) claimed = true;
    if (!claimed) return;
    if (button)
        button->Click();
    else
        onPress.Invoke();
}

void ButtonShortcut::Register(TypeRegistry& r) {
    r.AddComponent<ButtonShortcut>("ButtonShortcut")
        .Field("key", &ButtonShortcut::key)
        .Field("gamepadButton", &ButtonShortcut::gamepadButton)
        .Field("onPress", &ButtonShortcut::onPress);
}

}  // namespace Platform
