/*
 * Tints a whole group of graphics when the button changes state. DoStateTransition picks the
 * state's colour and passes it to StartColorTween, which fades each graphic in the list that
 * Graphics gathers once and keeps.
 */
#include "utils/MultiImageButton.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"

namespace CorvaleResources::CorvaleUtils {

using Platform::Color;
using Platform::SelectionState;

void MultiImageButton::Register(Platform::TypeRegistry& r) {
    r.AddComponent<MultiImageButton>("MultiImageButton").Inherits("Button");
}

const std::vector<Platform::Ref<Platform::Graphic>>& MultiImageButton::Graphics() {
    // A flag marks the list as gathered, not its size, so an empty result is not searched for
    // again.
    if (collected_) return m_graphics;
    collected_ = true;
    Platform::Graphic* target = Target();
    if (!target) return m_graphics;
    Platform::Transform* parent = target->GetTransform()->Parent();
    // Starting from the parent brings in the target's siblings; a target without a parent is its
    // own root.
    Platform::SceneObject* root = parent ? parent->GetSceneObject() : target->GetSceneObject();
    for (Platform::Graphic* g : root->GetComponentsInChildren<Platform::Graphic>())
        m_graphics.emplace_back(g);
    return m_graphics;
}

void MultiImageButton::DoStateTransition(SelectionState state, bool instant) {
    Color color = Color::Black();
    switch (state) {
        case SelectionState::Normal:
            color = normalColor;
            break;
        case SelectionState::Highlighted:
            color = highlightedColor;
            break;
        case SelectionState::Pressed:
            color = pressedColor;
            break;
        case SelectionState::Disabled:
            color = disabledColor;
            break;
        case SelectionState::Selected:
            color = selectedColor;
            break;
    }
    // An inactive button stops before the transition check, so it neither fades nor logs.
    if (!GetSceneObject()->ActiveInHierarchy()) return;
    if (transition != Platform::SelectableTransition::ColorTint) {
        // Reported, not thrown: the layout pass that changes states has no one to catch it.
        Platform::Log::Exception("NotSupportedException: MultiImageButton '" + Name() +
                                 "' tints its graphics only; its transition is not ColorTint");
        return;
    }
    StartColorTween(color * colorMultiplier, instant);
}

void MultiImageButton::StartColorTween(Color targetColor, bool instant) {
    // Checked before Graphics is called, so a change of state without a target does not mark an
    // empty list as gathered.
    if (!Target()) return;
    // Graphics destroyed since the gathering give null and are passed over.
    for (auto& ref : Graphics())
        if (Platform::Graphic* g = ref.Get())
            g->CrossFadeColor(targetColor, instant ? 0.0f : fadeDuration, true, true);
}

}  // namespace CorvaleResources::CorvaleUtils
