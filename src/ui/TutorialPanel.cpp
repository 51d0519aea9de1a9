/*
 * Shows a hint and starts the animation that belongs to its type. The animator is looked up once
 * on creation; Show then sends it a trigger named after the type before the base class activates
 * the children.
 */
#include "ui/TutorialPanel.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

// These strings are the animator's trigger names, and Register repeats them as the authored
// values, so a new type has to be added in both places.
const char* TutorialPanel::TutorialTypeName(TutorialType type) {
    switch (type) {
        case TutorialType::Tap:
            return "Tap";
        case TutorialType::Infinite:
            return "Infinite";
        case TutorialType::DragAndDrop:
            return "DragAndDrop";
        case TutorialType::TapAndHold:
            return "TapAndHold";
        case TutorialType::SwipeHorizontal:
            return "SwipeHorizontal";
        case TutorialType::SwipeVertical:
            return "SwipeVertical";
    }
    // Reached only by a value outside the enumeration, such as 6, which is treated as a tap.
    return "Tap";
}

void TutorialPanel::OnCreate() {
    animator = GetComponent<Platform::Animator>();
}

void TutorialPanel::Show() {
    IsEnableTutorial = true;
    // Without an animator the hint still appears, just with no trigger sent.
    if (Platform::Animator* a = animator.Get()) a->SetTrigger(TutorialTypeName(tutorialType));
    ScreenUI::Show();
}

void TutorialPanel::Hide() {
    IsEnableTutorial = false;
    ScreenUI::Hide();
}

void TutorialPanel::Register(Platform::TypeRegistry& r) {
    using T = TutorialType;
    r.AddComponent<TutorialPanel>("TutorialPanel")
        .Inherits("ScreenUI")
        .EnumField("tutorialType", &TutorialPanel::tutorialType,
                   {{"Tap", T::Tap},
                    {"Infinite", T::Infinite},
                    {"DragAndDrop", T::DragAndDrop},
                    {"TapAndHold", T::TapAndHold},
                    {"SwipeHorizontal", T::SwipeHorizontal},
                    {"SwipeVertical", T::SwipeVertical}})
        .Field("swerve", &TutorialPanel::swerve)
        .Field("pushThemOut", &TutorialPanel::pushThemOut);
}

}  // namespace Corvale::Brinholt
