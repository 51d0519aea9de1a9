#include "ui/TapToPlay.h"

#include "flow/LevelManager.h"
#include "platform/core/TypeRegistry.h"
#include "utils/TouchHandler2D.h"

namespace Corvale::Brinholt {

using CorvaleResources::CorvaleUtils::TouchHandler2D;

void TapToPlay::OnCreate() {
    Show();
    TouchHandler2D::OnSwipe.Join<&TapToPlay::HandleTap>(this);
    LevelManager::OnWinGame.Join<&TapToPlay::HandleLevelOver>(this);
    LevelManager::OnLoseGame.Join<&TapToPlay::HandleLevelOver>(this);
}

void TapToPlay::OnDestroy() {
    TouchHandler2D::OnSwipe.Leave<&TapToPlay::HandleTap>(this);
    LevelManager::OnWinGame.Leave<&TapToPlay::HandleLevelOver>(this);
    LevelManager::OnLoseGame.Leave<&TapToPlay::HandleLevelOver>(this);
}

// A level won or lost while the prompt still waits (a reloaded level whose last building was
// built) shows its end screen alone; the prompt is done.
void TapToPlay::HandleLevelOver() {
    if (waitingForTap) Hide();
}

void TapToPlay::Show() {
    waitingForTap = true;
    ScreenUI::Show();
}

void TapToPlay::Hide() {
    waitingForTap = false;
    ScreenUI::Hide();
}

void TapToPlay::HandleTap() {
    if (!waitingForTap) return;
    if (OnTapped.HasSubscribers()) OnTapped.Raise();
    Hide();
}

void TapToPlay::Register(Platform::TypeRegistry& r) {
    // "Tap": the prompt's keyboard and gamepad shortcut, which counts as the first drag.
    r.AddComponent<TapToPlay>("TapToPlay").Inherits("ScreenUI").Operation("Tap", &TapToPlay::HandleTap);
}

}  // namespace Corvale::Brinholt
