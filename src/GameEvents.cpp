/*
 * Fills the platform's static event catalogue, tying a text key to each listed static event object
 * of its owner class. It is one straight pass with no branches and no state of its own, made from
 * GameTypes::RegisterAll partway through the type registrations. C++ listeners such as
 * AnalyticsLogs join the same event objects directly; the catalogue adds a way to reach them by
 * name. Key and event are written separately on each line and nothing here compares them, so a
 * renamed event keeps its old key until the string is edited too.
 */
#include "GameEvents.h"

#include "boat/Boat.h"
#include "boat/JoystickInputManager.h"
#include "boat/PlayerBoatController.h"
#include "economy/BoatWorkshop.h"
#include "economy/Building.h"
#include "economy/BuildingBuyer.h"
#include "economy/Collectable.h"
#include "economy/CurrencyManager.h"
#include "economy/CutsceneEvents.h"
#include "economy/FishStall.h"
#include "economy/IdleFishStall.h"
#include "economy/UpgradeScreen.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishDetector.h"
#include "fishing/Fishermen.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/SplashScreenController.h"
#include "platform/core/StaticEventCatalogue.h"
#include "ui/LoseScreen.h"
#include "ui/TapToPlay.h"
#include "ui/WinScreen.h"

namespace Corvale::Brinholt {

// There is no guard against a second run here: the flag in GameTypes::RegisterAll is what keeps
// the keys from being added twice. To list another event, include its owner's header and add one
// line with a key that is not yet used.
void GameEvents::RegisterAll() {
    using Platform::StaticEventCatalogue;
    // Keys leave out namespaces: GameManager sits in MultisceneLevelManagement, yet its key starts
    // at the class name. Two classes of the same name in different namespaces would need keys that
    // differ in some other way.
    StaticEventCatalogue::Add("GameManager.OnInitialization",
                              MultisceneLevelManagement::GameManager::OnInitialization);
    // Events with different arguments go through the same Add: listeners of this one receive the
    // scene's name and a level number, while those of OnInitialization receive nothing.
    StaticEventCatalogue::Add("GameManager.OnLoadingScene",
                              MultisceneLevelManagement::GameManager::OnLoadingScene);
    StaticEventCatalogue::Add("GameManager.OnSceneReset",
                              MultisceneLevelManagement::GameManager::OnSceneReset);
    StaticEventCatalogue::Add("LevelManager.OnWinGame", LevelManager::OnWinGame);
    StaticEventCatalogue::Add("LevelManager.OnLoseGame", LevelManager::OnLoseGame);
    StaticEventCatalogue::Add("LevelManager.OnPauseGame", LevelManager::OnPauseGame);
    StaticEventCatalogue::Add("LevelManager.OnUnpauseGame", LevelManager::OnUnpauseGame);
    StaticEventCatalogue::Add("SplashScreenController.OnSplashScreenStarted",
                              SplashScreenController::OnSplashScreenStarted);
    StaticEventCatalogue::Add("SplashScreenController.OnAllLogosShowed",
                              SplashScreenController::OnAllLogosShowed);
    // These two keys begin their event part with a small "on", as the members do; the other keys
    // use "On".
    StaticEventCatalogue::Add("JoystickInputManager.onPointerDown", JoystickInputManager::onPointerDown);
    StaticEventCatalogue::Add("JoystickInputManager.onPointerUp", JoystickInputManager::onPointerUp);
    StaticEventCatalogue::Add("Boat.OnMustMoveToContainer", Boat::OnMustMoveToContainer);
    StaticEventCatalogue::Add("PlayerBoatController.OnConfirmFishStall",
                              PlayerBoatController::OnConfirmFishStall);
    StaticEventCatalogue::Add("PlayerBoatController.OnHasMoved", PlayerBoatController::OnHasMoved);
    StaticEventCatalogue::Add("Fishermen.OnFishCaught", Fishermen::OnFishCaught);
    // Separate from Fishermen.OnFishCaught above. Listeners of this one receive a scene object and
    // the fish's name, which AnalyticsLogs puts into its report.
    StaticEventCatalogue::Add("Fish.OnCaught", Fish::OnCaught);
    StaticEventCatalogue::Add("Fish.OnLoadDestroy", Fish::OnLoadDestroy);
    StaticEventCatalogue::Add("FishDetector.OnFirstFish", FishDetector::OnFirstFish);
    StaticEventCatalogue::Add("FishDetector.OnNoFish", FishDetector::OnNoFish);
    StaticEventCatalogue::Add("FishContainer.OnFishReachContainer", FishContainer::OnFishReachContainer);
    StaticEventCatalogue::Add("CurrencyManager.OnCurrencyUpdate", CurrencyManager::OnCurrencyUpdate);
    StaticEventCatalogue::Add("CurrencyManager.OnCurrencyFly", CurrencyManager::OnCurrencyFly);
    StaticEventCatalogue::Add("FishStall.OnTransactionProposal", FishStall::OnTransactionProposal);
    StaticEventCatalogue::Add("FishStall.OnTransactionEnd", FishStall::OnTransactionEnd);
    StaticEventCatalogue::Add("FishStall.OnFishSold", FishStall::OnFishSold);
    StaticEventCatalogue::Add("FishStall.OnFishDelivered", FishStall::OnFishDelivered);
    StaticEventCatalogue::Add("FishStall.OnFishPaid", FishStall::OnFishPaid);
    StaticEventCatalogue::Add("IdleFishStall.OnMustCollectFish", IdleFishStall::OnMustCollectFish);
    StaticEventCatalogue::Add("Collectable.OnCollectableCollected",
                              CoinUI::Collectable::OnCollectableCollected);
    StaticEventCatalogue::Add("BoatWorkshop.OnMustShowUpgradeScreen", BoatWorkshop::OnMustShowUpgradeScreen);
    StaticEventCatalogue::Add("BoatWorkshop.OnMustHideUpgradeScreen", BoatWorkshop::OnMustHideUpgradeScreen);
    StaticEventCatalogue::Add("UpgradeScreen.OnUpgradeBought", UpgradeScreen::OnUpgradeBought);
    StaticEventCatalogue::Add("Building.OnConstructed", Building::OnConstructed);
    StaticEventCatalogue::Add("BuildingBuyer.OnPlayerMustMove", BuildingBuyer::OnPlayerMustMove);
    StaticEventCatalogue::Add("BuildingBuyer.OnLoseCurrency", BuildingBuyer::OnLoseCurrency);
    // CutsceneEvents has an event of this name too, so only the owner's part of the key tells the
    // two apart.
    StaticEventCatalogue::Add("BuildingBuyer.OnInteractionEnd", BuildingBuyer::OnInteractionEnd);
    StaticEventCatalogue::Add("CutsceneEvents.OnMustAddFisherman", CutsceneEvents::OnMustAddFisherman);
    StaticEventCatalogue::Add("CutsceneEvents.OnInteractionEnd", CutsceneEvents::OnInteractionEnd);
    StaticEventCatalogue::Add("TapToPlay.OnTapped", TapToPlay::OnTapped);
    StaticEventCatalogue::Add("WinScreen.OnNextButton", WinScreen::OnNextButton);
    StaticEventCatalogue::Add("LoseScreen.OnRetryButton", LoseScreen::OnRetryButton);
}

}  // namespace Corvale::Brinholt
