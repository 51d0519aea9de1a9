/*
 * Shows a chapter's levels as icons above a fill image and moves the bar from one level to the
 * next. Setup has to run first, because it stores the level count from which the icon spacing and
 * the fill fractions are computed. After that, SetCurrentLevel applies a state at once, while
 * AnimateNextLevel spreads the change over several frames and ends with a callback.
 */
#include "ui/ProgressBarController.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/ProgressionIcon.h"
#include "utils/GenericCoroutines.h"

namespace Corvale::Brinholt {

using CorvaleResources::CorvaleUtils::GenericCoroutines;

// Null for an index outside the list, so loops driven by the level count simply skip levels that
// have no icon.
ProgressionIcon* ProgressBarController::Icon(int index) const {
    if (index < 0 || index >= static_cast<int>(progressionIcons.size())) return nullptr;
    return progressionIcons[static_cast<size_t>(index)].Get();
}

float ProgressBarController::FillAmount() const {
    const Platform::Image* image = fill.Get();
    return image ? image->FillAmount() : 0.0f;
}

void ProgressBarController::SetFill(float amount) {
    if (Platform::Image* image = fill.Get()) image->SetFillAmount(amount);
}

// Needs a count of at least 2, because levelAmount - 1 is a divisor both here and in Fraction. All
// icons are disabled first so that those beyond the new count do not stay visible from an earlier,
// longer setup.
void ProgressBarController::Setup(int amount) {
    levelAmount = amount;
    for (auto& ref : progressionIcons)
        if (ProgressionIcon* icon = ref.Get()) icon->Disable();
    for (int i = 0; i < levelAmount; ++i)
        if (ProgressionIcon* icon = Icon(i)) icon->Setup(defaultIcon);
    Platform::Image* image = fill.Get();
    Platform::RectTransform* rect = image ? image->GetComponent<Platform::RectTransform>() : nullptr;
    if (Platform::HorizontalLayoutGroup* layout = horizontalLayout.Get(); layout && rect) {
        const float w = rect->Rect().width;
        // With a width of 700 and 5 levels this is (700 - 400) / 4 = 75; adding one icon width
        // puts the centres 175 apart, which is 700 / 4.
        layout->SetSpacing((w - IconWidth * static_cast<float>(levelAmount - 1)) /
                           static_cast<float>(levelAmount - 1));
    }
    SetFill(0.0f);
}

// Touches only icons up to the current one; later icons keep their state, so going back to a lower
// level needs Setup first.
void ProgressBarController::SetCurrentLevel(int currentLevel) {
    const int k = std::max(currentLevel, 0);
    for (int i = 0; i < k; ++i)
        if (ProgressionIcon* icon = Icon(i)) {
            icon->SetAsCompleted(true);
            icon->SetAsCurrent(false);
        }
    if (ProgressionIcon* icon = Icon(k)) icon->SetAsCurrent(true);
    // With 5 levels and k = 2 the fraction is 0.25 * 2 = 0.5, the centre of the third icon.
    SetFill(Fraction(k));
    GetSceneObject()->SetActive(true);
}

void ProgressBarController::AnimateNextLevel(int currentStageIndex, int nextStageIndex) {
    StartRoutine(NextLevelRoutine(currentStageIndex, nextStageIndex));
}

Platform::Routine ProgressBarController::NextLevelRoutine(int current, int next) {
    co_await GenericCoroutines::WaitForSeconds(0.1f);
    if (next > 0)
        if (ProgressionIcon* icon = Icon(current)) icon->SetAsCompleted(true);
    co_await GenericCoroutines::WaitForSeconds(0.1f);
    co_await FillRoutine(Fraction(current), Fraction(next));
    co_await GenericCoroutines::WaitForSeconds(0.25f);
    // The old icon was completed before the slide, so dropping its marker here leaves it in the
    // completed colour.
    if (ProgressionIcon* icon = Icon(current)) icon->SetAsCurrent(false);
    if (ProgressionIcon* icon = Icon(next)) icon->SetAsCurrent(true);
    // Calling an empty std::function throws, hence the test.
    if (OnFinishBarAnimation) OnFinishBarAnimation();
}

// Interpolates by elapsed game time, not by frame count: from 0.25 to 0.5 over 0.5 s, the fill is
// 0.35 after 0.2 s. A duration of zero skips the loop, and with it the division.
Platform::Routine ProgressBarController::FillRoutine(float from, float to) {
    const float t0 = Platform::Time::GameTime();
    while (Platform::Time::GameTime() < t0 + animationDuration) {
        SetFill(from + (to - from) * (Platform::Time::GameTime() - t0) / animationDuration);
        co_await Platform::Routine::NextFrame();
    }
    // The loop's last value falls short of the target, so the exact end is set here.
    SetFill(to);
}

void ProgressBarController::Register(Platform::TypeRegistry& r) {
    r.AddComponent<ProgressBarController>("ProgressBarController")
        .Field("defaultIcon", &ProgressBarController::defaultIcon)
        .Field("progressionIcons", &ProgressBarController::progressionIcons)
        .Field("horizontalLayout", &ProgressBarController::horizontalLayout)
        .Field("fill", &ProgressBarController::fill)
        .Field("animationDuration", &ProgressBarController::animationDuration)
        .Operation("Setup", &ProgressBarController::Setup)
        .Operation("SetCurrentLevel", &ProgressBarController::SetCurrentLevel);
}

}  // namespace Corvale::Brinholt
