#pragma once
#include "economy/UpgradeTable.h"
#include "flow/LevelDesign.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/StaticEvent.h"

namespace Platform {
class SceneObject;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// The state of the running level; one per level scene (the first wins, a later one removes its own
// component). A level starts paused behind the tap-to-play prompt and is unpaused by its OnTapped.
// Pausing is only a flag that the level's moving parts consult; the engine's clock keeps running.
// Opened on its own (no GameManager), the level loads the "Game" scene additively next to itself.
// Before its first frame it makes its own scene the active one, so per-scene persistent values are
// stored under the level's name.
//
// The static flag operations and properties act on the current instance; without one they do
// nothing and the flags read false. ResetLevel and LoadNextLevel pass straight to the GameManager.
class LevelManager : public Platform::Component {
public:
    static inline Platform::StaticEvent<> OnWinGame;
    static inline Platform::StaticEvent<> OnPauseGame;
    static inline Platform::StaticEvent<> OnUnpauseGame;
    static inline Platform::StaticEvent<> OnLoseGame;

    static constexpr const char* GameSceneName = "Game";

    static bool IsInstanced();
    static const Brinholt::UpgradeTable* UpgradeTable();
    static const Brinholt::LevelDesign* LevelDesign();
    static bool GameIsPaused();
    static bool GameIsWon();
    static bool GameIsLost();

    // Sets the flag, then raises OnPauseGame (true) or OnUnpauseGame (false), on every call.
    static void PauseGame(bool value);
    // Raises OnWinGame (the flag still false), sets GameIsWon, then PauseGame(true).
    static void WinGame();
    // Raises OnLoseGame, sets GameIsLost, then PauseGame(true).
    static void LoseGame();
    static void ResetLevel();
    static void LoadNextLevel();
    // Each flips the authored object between active and inactive (by its state in the hierarchy).
    static void ToggleBoat();
    static void ToggleFish();
    static void ToggleFishContainer();

    // This instance's own table (the static UpgradeTable() reads the current instance's): what a
    // scene being loaded authors, before its level manager becomes the current one.
    const Brinholt::UpgradeTable* OwnUpgradeTable() const { return upgradeTable; }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void HandleTapped();  // the prompt was dismissed: unpause
    Platform::Routine ActivateOwnScene();
    static void Toggle(Platform::Ref<Platform::SceneObject> LevelManager::*member);

    // Instance forms of the static operations, for authored calls and the platform's debug keys.
    void CallPauseGame(bool value) { PauseGame(value); }
    void CallWinGame() { WinGame(); }
    void CallLoseGame() { LoseGame(); }
    void CallResetLevel() { ResetLevel(); }
    void CallLoadNextLevel() { LoadNextLevel(); }
    void CallToggleBoat() { ToggleBoat(); }
    void CallToggleFish() { ToggleFish(); }
    void CallToggleFishContainer() { ToggleFishContainer(); }

    const Brinholt::LevelDesign* levelDesign = nullptr;
    Platform::Ref<Platform::SceneObject> boat;
    Platform::Ref<Platform::SceneObject> fishContainer;
    Platform::Ref<Platform::SceneObject> allFish;
    const Brinholt::UpgradeTable* upgradeTable = nullptr;
    bool gameIsPaused = true;
    bool gameIsWon = false;
    bool gameIsLost = false;

    bool joined_ = false;  // this instance joined OnTapped (a refused second instance did not)

    // Not cleared when the instance is destroyed: a destroyed instance counts as none.
    static inline Platform::Ref<LevelManager> instance;
};

}  // namespace Corvale::Brinholt
