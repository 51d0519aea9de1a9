#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class HorizontalLayoutGroup;
class Image;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

class ProgressionIcon;

// The levels of a chapter as a row of icons over a fill image. The fill fraction i / (levels - 1)
// ends at the centre of icon i: the layout's spacing is computed so that neighbouring centres lie
// W / (levels - 1) apart over a fill W wide, for icons 100 units wide. Does nothing by itself; its
// caller respects 2 <= levels <= icons and stage indices in 0 .. levels - 1.
class ProgressBarController : public Platform::Component {
public:
    static constexpr float IconWidth = 100.0f;

    // Every icon disabled, then the first `levelAmount` set up; spacing computed; fill 0.
    void Setup(int levelAmount);
    // The state for `currentLevel` (negative counts as 0) at once; activates the bar's object.
    void SetCurrentLevel(int currentLevel);
    // Starts the animated move between two stages as a routine of the bar and returns at once:
    // the old icon completed (unless the next stage is 0), the fill slides, the current marker
    // moves, then OnFinishBarAnimation.
    void AnimateNextLevel(int currentStageIndex, int nextStageIndex);

    int LevelAmount() const { return levelAmount; }
    float FillAmount() const;
    ProgressionIcon* Icon(int index) const;
    int IconCount() const { return static_cast<int>(progressionIcons.size()); }

    // Called at the end of each next-level animation when set.
    std::function<void()> OnFinishBarAnimation;

    static void Register(Platform::TypeRegistry& r);

private:
    Platform::Routine NextLevelRoutine(int current, int next);
    Platform::Routine FillRoutine(float from, float to);
    float Fraction(int stage) const {
        return (1.0f / static_cast<float>(levelAmount - 1)) * static_cast<float>(stage);
    }
    void SetFill(float amount);

    std::string defaultIcon;  // sprite name given to every icon on setup; "" keeps each icon's own
    std::vector<Platform::Ref<ProgressionIcon>> progressionIcons;
    Platform::Ref<Platform::HorizontalLayoutGroup> horizontalLayout;
    Platform::Ref<Platform::Image> fill;
    float animationDuration = 0.5f;
    int levelAmount = 0;
};

}  // namespace Corvale::Brinholt
