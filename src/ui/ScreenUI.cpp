/*
 * Switches a screen's direct children on or off together, at once or after a delay. The immediate
 * and the delayed forms all end in SetChildrenActive, which works from a list taken before the
 * first child changes.
 */
#include "ui/ScreenUI.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "utils/GenericCoroutines.h"

namespace Corvale::Brinholt {

void ScreenUI::SetChildrenActive(bool active) {
    // Checked copies: activating a child runs its creation steps, which may change the hierarchy.
    std::vector<Platform::Ref<Platform::SceneObject>> children;
    for (Platform::Transform* t : GetTransform()->Children()) children.emplace_back(t->GetSceneObject());
    // A child destroyed by an earlier one's activation is skipped, and one added meanwhile is not
    // in the list, so it keeps its own state.
    for (auto& ref : children)
        if (Platform::SceneObject* child = ref.Get()) child->SetActive(active);
}

void ScreenUI::Show() {
    SetChildrenActive(true);
}
void ScreenUI::Hide() {
    SetChildrenActive(false);
}

Platform::Routine ScreenUI::ShowCoroutine(float delay) {
    co_await CorvaleResources::CorvaleUtils::GenericCoroutines::WaitForSeconds(delay);
    SetChildrenActive(true);
}

Platform::Routine ScreenUI::HideCoroutine(float delay) {
    co_await CorvaleResources::CorvaleUtils::GenericCoroutines::WaitForSeconds(delay);
    SetChildrenActive(false);
}

void ScreenUI::Register(Platform::TypeRegistry& r) {
    r.AddComponent<ScreenUI>("ScreenUI")
        .Operation("Show", &ScreenUI::Show)
        .Operation("Hide", &ScreenUI::Hide);
}

}  // namespace Corvale::Brinholt
