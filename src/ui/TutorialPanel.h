#pragma once
#include "platform/core/Ref.h"
#include "ui/ScreenUI.h"

namespace Platform {
class Animator;
class SceneObject;
}  // namespace Platform

namespace Corvale::Brinholt {

// A hint overlay: showing it fires the animation trigger named after its tutorial type on the
// animator of its own object. Its initial visibility is authored; the game's code never shows or
// hides it.
class TutorialPanel : public ScreenUI {
public:
    enum class TutorialType {
        Tap = 0,
        Infinite = 1,
        DragAndDrop = 2,
        TapAndHold = 3,
        SwipeHorizontal = 4,
        SwipeVertical = 5
    };
    // "Tap", "Infinite", "DragAndDrop", "TapAndHold", "SwipeHorizontal" or "SwipeVertical".
    static const char* TutorialTypeName(TutorialType type);

    // Sets IsEnableTutorial, fires the type's trigger, then shows the children.
    void Show() override;
    // Clears IsEnableTutorial, then hides the children.
    void Hide() override;

    bool IsEnableTutorial = false;

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;

private:
    TutorialType tutorialType = TutorialType::Tap;
    Platform::Ref<Platform::SceneObject> swerve;       // authored, not used by the code
    Platform::Ref<Platform::SceneObject> pushThemOut;  // authored, not used by the code
    Platform::Ref<Platform::Animator> animator;        // on the panel's own object, fetched on creation
};

}  // namespace Corvale::Brinholt
