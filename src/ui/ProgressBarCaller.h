#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class TextLabel;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

class ProgressBarController;

// Drives a level progress bar from the chapter progression: before the first frame it shows the
// current chapter's levels with the current one marked (the start screen); with `animateOnWin`
// it shows them again when the level is won and animates to the next level (the win screen, whose
// screen must show itself first: put this component after the screen's). `levelText`, if set,
// reads "LEVEL n" with the level number the player sees (a level opened on its own names its place in the
// chapter table). A chapter of fewer than two levels has no bar to show: the bar's object is hidden.
class ProgressBarCaller : public Platform::Component {
public:
    // The chapter of the level `scene` shown: its levels, the shown one's index and the number the
    // player sees for it. The stored progress's place, unless `scene` is not the level the
    // progress plays (opened on its own): then the scene's first place in the chapter table. False
    // without progression.
    static bool CurrentProgress(const std::string& scene, int& levels, int& current, int& number);

    void HandleWin();

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // Sets the bar up for the current level; false when there is no bar to show.
    bool ShowCurrent(int& levels, int& current);
    // The level scene opened on its own finds its progression a few frames late.
    Platform::Routine ShowWhenKnown();

    Platform::Ref<ProgressBarController> bar;
    Platform::Ref<Platform::TextLabel> levelText;
    bool animateOnWin = false;
};

}  // namespace Corvale::Brinholt
