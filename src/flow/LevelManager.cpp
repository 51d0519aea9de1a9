/*
 * Keeps the pause, win and loss flags of the current level and announces changes through static
 * events. The static calls look the instance up each time instead of holding a pointer, because a
 * listener may replace the level while an event is being raised. Winning and losing both end in
 * PauseGame(true); a tap reaches PauseGame(false) through HandleTapped. OnCreate claims the
 * instance and joins the tap event, and OnDestroy leaves it again.
 */
#include "flow/LevelManager.h"

#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "ui/TapToPlay.h"

namespace Corvale::Brinholt {

using MultisceneLevelManagement::GameManager;
using Platform::Engine;

bool LevelManager::IsInstanced() {
    return instance.Get() != nullptr;
}

const UpgradeTable* LevelManager::UpgradeTable() {
    LevelManager* lm = instance.Get();
    return lm ? lm->upgradeTable : nullptr;
}
const LevelDesign* LevelManager::LevelDesign() {
    LevelManager* lm = instance.Get();
    return lm ? lm->levelDesign : nullptr;
}
bool LevelManager::GameIsPaused() {
    LevelManager* lm = instance.Get();
    return lm && lm->gameIsPaused;
}
bool LevelManager::GameIsWon() {
    LevelManager* lm = instance.Get();
    return lm && lm->gameIsWon;
}
bool LevelManager::GameIsLost() {
    LevelManager* lm = instance.Get();
    return lm && lm->gameIsLost;
}

void LevelManager::PauseGame(bool value) {
    LevelManager* lm = instance.Get();
    if (!lm) return;
    // Stored before the event goes out, so a listener that asks GameIsPaused already gets the new
    // value.
    lm->gameIsPaused = value;
    auto& event = value ? OnPauseGame : OnUnpauseGame;
    if (event.HasSubscribers()) event.Raise();
}

void LevelManager::WinGame() {
    if (!instance.Get()) return;
    if (OnWinGame.HasSubscribers()) OnWinGame.Raise();
    // A listener may have replaced the level in the meantime; act on the level that is current now.
    if (LevelManager* lm = instance.Get()) lm->gameIsWon = true;
    // Comes after the flag, so OnPauseGame listeners can already see GameIsWon as true. PauseGame
    // does its own lookup and does nothing if no level is left.
    PauseGame(true);
}

void LevelManager::LoseGame() {
    if (!instance.Get()) return;
    if (OnLoseGame.HasSubscribers()) OnLoseGame.Raise();
    // Looked up afresh, since the OnLoseGame listeners have just run and the instance checked
    // above may be gone.
    if (LevelManager* lm = instance.Get()) lm->gameIsLost = true;
    PauseGame(true);
}

void LevelManager::ResetLevel() {
    GameManager::ResetLevel();
}
void LevelManager::LoadNextLevel() {
    GameManager::LoadNextLevel();
}

// The pointer to member picks which authored object to flip, so one body serves all three toggles;
// a reference that yields no object is skipped.
void LevelManager::Toggle(Platform::Ref<Platform::SceneObject> LevelManager::*member) {
    LevelManager* lm = instance.Get();
    if (!lm) return;
    if (Platform::SceneObject* o = (lm->*member).Get()) o->SetActive(!o->ActiveInHierarchy());
}
void LevelManager::ToggleBoat() {
    Toggle(&LevelManager::boat);
}
void LevelManager::ToggleFish() {
    Toggle(&LevelManager::allFish);
}
void LevelManager::ToggleFishContainer() {
    Toggle(&LevelManager::fishContainer);
}

void LevelManager::OnCreate() {
    if (LevelManager* first = instance.Get(); first && first != this) {
        Engine::Get().Destroy(this);
        // Returning here keeps a refused duplicate from loading the game scene or joining
        // OnTapped; its joined_ stays false, so its OnDestroy has nothing to undo.
        return;
    }
    instance = this;
    if (!GameManager::IsInstanced())
        Engine::Get().LoadScene(GameSceneName, Platform::LoadSceneMode::Additive);
    // Written directly and not through PauseGame, so a level starting up raises no OnPauseGame.
    gameIsPaused = true;
    TapToPlay::OnTapped.Join<&LevelManager::HandleTapped>(this);
    joined_ = true;
}

void LevelManager::OnStart() {
    StartRoutine(ActivateOwnScene());
}

Platform::Routine LevelManager::ActivateOwnScene() {
    Engine::Get().SetActiveScene(GetSceneObject()->GetScene());
    // This co_await also makes the function a coroutine, which its Routine return type relies on;
    // the scene switch above needs no wait.
    co_await Platform::Routine::NextFrame();
}

void LevelManager::OnDestroy() {
    if (joined_) TapToPlay::OnTapped.Leave<&LevelManager::HandleTapped>(this);
    joined_ = false;
}

void LevelManager::HandleTapped() {
    // A level that is over before the first swipe (a reloaded level whose last building was built
    // replays its win while loading) stays paused behind its screen.
    if (gameIsWon || gameIsLost) return;
    PauseGame(false);
}

void LevelManager::Register(Platform::TypeRegistry& r) {
    // The operations bind the Call forms, which forward to the statics, so an authored call acts
    // on the current level whichever instance it names.
    r.AddComponent<LevelManager>("LevelManager")
        .Field("levelDesign", &LevelManager::levelDesign)
        .Field("boat", &LevelManager::boat)
        .Field("fishContainer", &LevelManager::fishContainer)
        .Field("allFish", &LevelManager::allFish)
        .Field("upgradeTable", &LevelManager::upgradeTable)
        .Operation("PauseGame", &LevelManager::CallPauseGame)
        .Operation("WinGame", &LevelManager::CallWinGame)
        .Operation("LoseGame", &LevelManager::CallLoseGame)
        .Operation("ResetLevel", &LevelManager::CallResetLevel)
        .Operation("LoadNextLevel", &LevelManager::CallLoadNextLevel)
        .Operation("ToggleBoat", &LevelManager::CallToggleBoat)
        .Operation("ToggleFish", &LevelManager::CallToggleFish)
        .Operation("ToggleFishContainer", &LevelManager::CallToggleFishContainer);
}

}  // namespace Corvale::Brinholt
