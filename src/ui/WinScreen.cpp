#include "ui/WinScreen.h"

#include "flow/LevelManager.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

// Joined through the virtual slot, so a derived screen's Show is the one called.
void WinScreen::OnCreate() {
    LevelManager::OnWinGame.Join<&ScreenUI::Show>(this);
}
void WinScreen::OnDestroy() {
    LevelManager::OnWinGame.Leave<&ScreenUI::Show>(this);
}

void WinScreen::LoadNextLevel() {
    if (OnNextButton.HasSubscribers()) OnNextButton.Raise();
    LevelManager::LoadNextLevel();
}

void WinScreen::Register(Platform::TypeRegistry& r) {
    r.AddComponent<WinScreen>("WinScreen")
        .Inherits("ScreenUI")
        .Operation("LoadNextLevel", &WinScreen::LoadNextLevel);
}

}  // namespace Corvale::Brinholt
