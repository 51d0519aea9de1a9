#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Image;
class SceneObject;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// One level's icon on the level progress bar: a tinted picture with an overlay for a completed
// level and one for the current level. Its status only rises (Normal, then Current or Completed);
// only Setup brings it back to Normal.
class ProgressionIcon : public Platform::Component {
public:
    enum class IconStatus { Normal = 0, Current = 1, Completed = 2 };

    // Deactivates the icon's scene object.
    void Disable();
    // A given (non-empty) sprite name becomes the picture; status Normal, both overlays hidden,
    // the object activated.
    void Setup(const std::string& icon);
    // true: status Completed. Shows or hides the completed overlay, then tints by status (a
    // Current icon keeps its tint).
    void SetAsCompleted(bool isCompleted);
    // true: status Current. Shows or hides the current overlay, then tints by status.
    void SetAsCurrent(bool isCurrent);

    IconStatus Status() const { return status; }

    static void Register(Platform::TypeRegistry& r);

private:
    void Tint(Platform::Color c);

    IconStatus status = IconStatus::Normal;
    Platform::Ref<Platform::Image> icon;
    Platform::Color completedColor{0.3f, 0.85f, 0.4f, 1.0f};
    Platform::Color normalIconColor{0.7f, 0.74f, 0.8f, 1.0f};
    Platform::Color currentIconColor{1.0f, 0.82f, 0.29f, 1.0f};
    Platform::Ref<Platform::SceneObject> completedIcon;
    Platform::Ref<Platform::SceneObject> currentIcon;
};

}  // namespace Corvale::Brinholt
