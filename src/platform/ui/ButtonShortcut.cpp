#include "platform/ui/ButtonShortcut.h"

#include <map>

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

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
}  // namespace

void ButtonShortcut::OnUpdate() {
    if (!Input::GetKeyDown(key)) return;
    Button* button = GetComponent<Button>();
    if (!button || !button->IsActiveAndEnabled() || !button->IsInteractable()) return;
    LastClick& last = LastClicks()[key];
    if (last.frame == Time::FrameCount() && last.by) return;
    last = {Time::FrameCount(), this};
    button->Click();
}

void ButtonShortcut::Register(TypeRegistry& r) {
    r.AddComponent<ButtonShortcut>("ButtonShortcut").Field("key", &ButtonShortcut::key);
}

}  // namespace Platform
