/*
 * Joins the inherited Show to the static lose event for the component's lifetime, and offers the
 * level reset as a registered operation.
 */
#include "ui/LoseScreen.h"

#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void LoseScreen::OnCreate() {
    LevelManager::OnLoseGame.Join<&ScreenUI::Show>(this);
}
void LoseScreen::OnDestroy() {
    LevelManager::OnLoseGame.Leave<&ScreenUI::Show>(this);
}

void LoseScreen::ResetLevel() {
    // Subscribers are told before the reset begins, while the lost level is still current.
    if (OnRetryButton.HasSubscribers()) OnRetryButton.Raise();
    MultisceneLevelManagement::GameManager::ResetLevel();
}

void LoseScreen::Register(Platform::TypeRegistry& r) {
    r.AddComponent<LoseScreen>("LoseScreen")
        .Inherits("ScreenUI")
        .Operation("ResetLevel", &LoseScreen::ResetLevel);
}

}  // namespace Corvale::Brinholt
