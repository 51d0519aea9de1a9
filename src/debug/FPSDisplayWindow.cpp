/*
 * Keeps one frame-rate window reachable through a static reference, so that the static Toggle and
 * the registered operation both act on that same window.
 */
#include "debug/FPSDisplayWindow.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace CorvaleUtils {

void FPSDisplayWindow::Register(Platform::TypeRegistry& r) {
    r.AddComponent<FPSDisplayWindow>("FPSDisplayWindow")
        .Inherits("ScreenUI")
        .Operation("Toggle", &FPSDisplayWindow::ToggleOperation);
}

void FPSDisplayWindow::OnCreate() {
    // A later window leaves `instance` pointing at the first one and returns before claiming it.
    if (FPSDisplayWindow* live = instance.Get(); live && live != this) {
        Platform::Engine::Get().Destroy(this);
        return;
    }
    instance = this;
}

void FPSDisplayWindow::Toggle() {
    FPSDisplayWindow* w = instance.Get();
    if (!w) return;
    const auto& children = w->GetTransform()->Children();
    // The first child decides for all, so children in mixed states end up alike; a window without
    // children counts as hidden.
    const bool shown = !children.empty() && children.front()->GetSceneObject()->ActiveInHierarchy();
    w->SetChildrenActive(!shown);
}

}  // namespace CorvaleUtils
