/*
 * Makes the game's classes known to the platform's type registry, so that authored scenes,
 * templates and data assets can name them. A single pass goes through the platform's types, the
 * game's types, the static events, the presentation types and last the start-up check of the
 * progression data. Each class describes itself in its own static Register, as AnalyticsLogs does
 * with its name and one field; what is decided here is which classes take part and in what order.
 * The pass has to be over before authored data is built: the fuzz targets' shared engine is made
 * only after it.
 */
#include "GameTypes.h"

#include "GameEvents.h"
#include "analytics/AnalyticsLogs.h"
#include "boat/Boat.h"
#include "boat/BoatController.h"
#include "boat/BoatData.h"
#include "boat/CameraManager.h"
#include "boat/Compass.h"
#include "boat/JoystickInputManager.h"
#include "boat/PlayerBoatController.h"
#include "boat/PlayerCharacterController.h"
#include "debug/DebugCanvas.h"
#include "debug/DebugConsole.h"
#include "debug/DebugPanelOpener.h"
#include "debug/Draggable.h"
#include "debug/FPSDisplay.h"
#include "debug/FPSDisplayWindow.h"
#include "debug/HackKeyMapping.h"
#include "debug/HackerHelper.h"
#include "debug/NoDragScrollRect.h"
#include "economy/BoatWorkshop.h"
#include "economy/Building.h"
#include "economy/BuildingBuyer.h"
#include "economy/Collectable.h"
#include "economy/CurrencyManager.h"
#include "economy/CutsceneEvents.h"
#include "economy/FishStall.h"
#include "economy/FishermanHouse.h"
#include "economy/IdleFishStall.h"
#include "economy/InteractionCircle.h"
#include "economy/UpgradeData.h"
#include "economy/UpgradeLevelData.h"
#include "economy/UpgradeScreen.h"
#include "economy/UpgradeTable.h"
#include "economy/WaveEvents.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishData.h"
#include "fishing/FishDetector.h"
#include "fishing/FishEscape.h"
#include "fishing/FishLine.h"
#include "fishing/Fishermen.h"
#include "fishing/SplineControllerRB.h"
#include "flow/Chapter.h"
#include "flow/ChapterDB.h"
#include "flow/ChapterSlot.h"
#include "flow/GameManager.h"
#include "flow/InputData.h"
#include "flow/LevelDesign.h"
#include "flow/LevelManager.h"
#include "flow/ProgressionCheck.h"
#include "flow/SplashLogo.h"
#include "flow/SplashScreenController.h"
#include "platform/app/Application.h"
#include "platform/app/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "ui/BuildingTutorial.h"
#include "ui/CoinCollectedOnUI.h"
#include "ui/CrewNameTags.h"
#include "ui/CurrencyAnimationsCaller.h"
#include "ui/CurrencyHUD.h"
#include "ui/FishStallTutorial.h"
#include "ui/FishingTutorial.h"
#include "ui/LoseScreen.h"
#include "ui/NameDefinitions.h"
#include "ui/PlayerNominator.h"
#include "ui/ProgressBarCaller.h"
#include "ui/ProgressBarController.h"
#include "ui/ProgressionIcon.h"
#include "ui/SaleCoinFlight.h"
#include "ui/ScreenUI.h"
#include "ui/SettingsScreen.h"
#include "ui/SwipeToPlay.h"
#include "ui/TapToPlay.h"
#include "ui/TutorialPanel.h"
#include "ui/WinScreen.h"
#include "utils/MultiImageButton.h"
#include "utils/ObjectPool.h"
#include "utils/PoolObjectDeactivationCaller.h"
#include "utils/TouchHandler2D.h"
#include "utils/TouchInput2D.h"
#include "utils/TouchInput3D.h"

namespace Corvale::Brinholt {

// Takes no arguments and reports nothing back, so a caller cannot tell a first run from a repeated
// one. A new component, asset or record type needs its header included above and its Register line
// in here.
void GameTypes::RegisterAll() {
    // Lives for the whole process and is never reset, so the work is done at most once. It is a
    // plain flag and not a lock: the first call has to finish before another thread may call.
    static bool done = false;
    if (done) return;
    // Set before the work and not after it, so a call that came back here during registration
    // would return at once instead of starting over. It also means that a pass cut short by an
    // exception is not tried again.
    done = true;
    // Comes first so that the platform's types are already there when game types that build on
    // them register. A caller may have run it before, as the fuzz support does, so it has to bear
    // being called again.
    Platform::PlatformTypes::RegisterAll();
    // The one shared registry; every Register below adds to this same object.
    Platform::TypeRegistry& r = Platform::TypeRegistry::Get();
    // Game types register here, one line each, bases before the types that inherit them.
    CorvaleResources::CorvaleUtils::TouchInput2D::Register(r);
    // Nothing here checks the order of bases, and the compiler accepts any order. When a class is
    // given a new base, look that the base's line stands higher up; the includes are sorted by
    // path and say nothing about it.
    CorvaleResources::CorvaleUtils::TouchInput3D::Register(r);
    CorvaleResources::CorvaleUtils::TouchHandler2D::Register(r);
    JoystickInputManager::Register(r);
    PlayerCharacterController::Register(r);
    HackKeyMapping::Register(r);
    HackerHelper::Register(r);
    CurrencyManager::Register(r);
    Building::Register(r);
    FishermanHouse::Register(r);
    BuildingBuyer::Register(r);
    WaveEvents::Register(r);
    CutsceneEvents::Register(r);
    InteractionCircle::Register(r);
    FishStall::Register(r);
    IdleFishStall::Register(r);
    CoinUI::Collectable::Register(r);
    BoatWorkshop::Register(r);
    UpgradeLevelData::Register(r);
    UpgradeData::Register(r);
    UpgradeTable::Register(r);
    BoatData::Register(r);
    Boat::Register(r);
    BoatController::Register(r);
    PlayerBoatController::Register(r);
    FishData::Register(r);
    Fish::Register(r);
    FishEscape::Register(r);
    SplineControllerRB::Register(r);
    FishLine::Register(r);
    Fishermen::Register(r);
    FishContainer::Register(r);
    FishDetector::Register(r);
    // The chapter types go from the inside out: a ChapterDB has Chapters, a chapter has
    // ChapterSlots, and a slot names its LevelScene.
    MultisceneLevelManagement::ChapterSlot::Register(r);
    MultisceneLevelManagement::Chapter::Register(r);
    MultisceneLevelManagement::ChapterDB::Register(r);
    MultisceneLevelManagement::GameManager::Register(r);
    LevelDesign::Register(r);
    InputData::Register(r);
    LevelManager::Register(r);
    SplashLogo::Register(r);
    SplashScreenController::Register(r);
    AnalyticsLogs::Register(r);
    ScreenUI::Register(r);
    WinScreen::Register(r);
    LoseScreen::Register(r);
    TapToPlay::Register(r);
    TutorialPanel::Register(r);
    SwipeToPlay::Register(r);
    UpgradeScreen::Register(r);
    CorvaleResources::CorvaleUtils::ObjectPool::Register(r);
    CorvaleResources::CorvaleUtils::PoolObjectDeactivationCaller::Register(r);
    CorvaleResources::CorvaleUtils::MultiImageButton::Register(r);
    // The debug types are reached through CorvaleUtils, without the CorvaleResources prefix of the
    // three lines above. No build switch surrounds them, so they are registered wherever this pass
    // runs.
    CorvaleUtils::FPSDisplay::Register(r);
    CorvaleUtils::FPSDisplayWindow::Register(r);
    CorvaleUtils::DebugConsole::Register(r);
    CorvaleUtils::DebugCanvas::Register(r);
    CorvaleUtils::Draggable::Register(r);
    CorvaleUtils::NoDragScrollRect::Register(r);
    CorvaleUtils::DebugPanelOpener::Register(r);
    SettingsScreen::Register(r);
    // Takes no registry because events go into a catalogue of their own.
    GameEvents::RegisterAll();

    // Presentation: the currency display, hints, camera and compass, progress bar, name tags.
    CoinUI::CurrencyHUD::Register(r);
    // The rule on bases holds across this break as well: a type in this group may inherit from one
    // registered above it, but not the other way round.
    CoinUI::CoinCollectedOnUI::Register(r);
    CoinUI::SaleCoinFlight::Register(r);
    CurrencyAnimationsCaller::Register(r);
    FishingTutorial::Register(r);
    FishStallTutorial::Register(r);
    BuildingTutorial::Register(r);
    CameraManager::Register(r);
    Compass::Register(r);
    ProgressionIcon::Register(r);
    ProgressBarController::Register(r);
    ProgressBarCaller::Register(r);
    NameDefinitions::Register(r);
    PlayerNominator::Register(r);
    CrewNameTags::Register(r);

    // Start-up checks of the authored data (the application refuses to start on a broken one).
    Platform::Application::AddStartupCheck(&MultisceneLevelManagement::ProgressionCheck::Run);
}

}  // namespace Corvale::Brinholt
