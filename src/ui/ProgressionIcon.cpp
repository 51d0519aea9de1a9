/*
 * Keeps one icon's status, overlays and tint in step. The setters change the status only when
 * passed true, show or hide their own overlay, and then choose the tint from the status, so the
 * colour depends on earlier calls as well as on the latest argument.
 */
#include "ui/ProgressionIcon.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"

namespace Corvale::Brinholt {

void ProgressionIcon::Disable() {
    GetSceneObject()->SetActive(false);
}

void ProgressionIcon::Setup(const std::string& sprite) {
    Platform::Image* image = icon.Get();
    if (image && !sprite.empty()) image->SetSprite(sprite);
    Tint(normalIconColor);
    // Must be reset before the two calls below, since both tint from the status; a reused icon
    // would otherwise get its old completed or current colour back.
    status = IconStatus::Normal;
    SetAsCompleted(false);
    SetAsCurrent(false);
    GetSceneObject()->SetActive(true);
}

// Passing false hides the overlay but does not lower the status.
void ProgressionIcon::SetAsCompleted(bool isCompleted) {
    if (isCompleted) status = IconStatus::Completed;
    if (Platform::SceneObject* o = completedIcon.Get()) o->SetActive(isCompleted);
    if (status == IconStatus::Completed)
        Tint(completedColor);
    else if (status == IconStatus::Normal)
        Tint(normalIconColor);
}

// Passing true replaces even a Completed status, while the completed overlay stays as it was.
void ProgressionIcon::SetAsCurrent(bool isCurrent) {
    if (isCurrent) status = IconStatus::Current;
    if (Platform::SceneObject* o = currentIcon.Get()) o->SetActive(isCurrent);
    switch (status) {
        case IconStatus::Normal:
            Tint(normalIconColor);
            break;
        case IconStatus::Current:
            Tint(currentIconColor);
            break;
        case IconStatus::Completed:
            Tint(completedColor);
            break;
    }
}

void ProgressionIcon::Tint(Platform::Color c) {
    if (Platform::Image* image = icon.Get()) image->SetColor(c);
}

void ProgressionIcon::Register(Platform::TypeRegistry& r) {
    r.AddComponent<ProgressionIcon>("ProgressionIcon")
        .Field("icon", &ProgressionIcon::icon)
        .Field("completedColor", &ProgressionIcon::completedColor)
        .Field("normalIconColor", &ProgressionIcon::normalIconColor)
        .Field("currentIconColor", &ProgressionIcon::currentIconColor)
        .Field("completedIcon", &ProgressionIcon::completedIcon)
        .Field("currentIcon", &ProgressionIcon::currentIcon);
}

}  // namespace Corvale::Brinholt
