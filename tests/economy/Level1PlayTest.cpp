/*
 * Plays the first level from its start to the win screen and on into Level2, with a restart in
 * between. The first test takes a short cut: it fills the purse with the cheat key, buys the four
 * sites in their order and checks what each one unlocks. The second lets the fixture play the
 * level without that help, then checks what was seen on the way and how long it took. Both then
 * reset the won level, expect the same state and the win screen again, and leave through the
 * Return key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "boat/Boat.h"
#include "boat/PlayerBoatController.h"
#include "economy/BoatWorkshop.h"
#include "economy/BuildingBuyer.h"
#include "economy/Collectable.h"
#include "economy/CurrencyManager.h"
#include "economy/FishStall.h"
#include "economy/IdleFishStall.h"
#include "economy/UpgradeScreen.h"
#include "economy/UpgradeTable.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishData.h"
#include "fishing/Fishermen.h"
#include "flow/LevelManager.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriggerEventSender.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/Level1Player.h"
#include "ui/TapToPlay.h"
#include "ui/WinScreen.h"

using namespace Corvale::Brinholt;
using Platform::InputEvent;
using Platform::SceneObject;
using Platform::Vector3;
using Testing::Level1FullPlay;
using Testing::Level1Play;

TEST_F(Level1Play, TheChainOfSitesEndsAtTheWinScreenWhichAReloadShowsAgainBeforeTheNextLevel) {
    Testing::LogCapture log;
    Start();
    Swipe();
    ASSERT_FALSE(LevelManager::GameIsPaused());
    EXPECT_TRUE(ObjectAt("Sites/HouseSite/BuyZone")->ActiveInHierarchy());
    for (const char* later : {"IdleStallSite", "WorkshopSite", "LighthouseSite"})
        EXPECT_FALSE(ObjectAt(std::string("Sites/") + later + "/BuyZone")->ActiveInHierarchy()) << later;
    // Summed from the sites themselves, so a changed price needs no change here.
    int total = 0;
    for (const char* name : {"HouseSite", "IdleStallSite", "WorkshopSite", "LighthouseSite"})
        total += Site(name)->BuildingCost();
    while (CurrencyManager::Currency() < total) Press("M");
    // The presses can overshoot the total, so the amount actually reached is kept. Once all four
    // sites are paid, exactly the total must be missing from it.
    const int start = CurrencyManager::Currency();

    Fishermen* crew = engine->FindFirstObjectOfType<Fishermen>();
    ASSERT_TRUE(BuildSite("HouseSite", 60.0f));
    EXPECT_EQ(crew->CrewSize(), 2);
    EXPECT_TRUE(ObjectAt("Sites/IdleStallSite/Incomplete")->ActiveInHierarchy());
    ASSERT_TRUE(BuildSite("IdleStallSite", 60.0f));
    EXPECT_TRUE(ObjectAt("Sites/IdleStallSite/IdleStall")->ActiveInHierarchy());
    ASSERT_TRUE(BuildSite("WorkshopSite", 60.0f));
    // Three of the four sites do not win the level; the lighthouse has to be built too.
    EXPECT_FALSE(LevelManager::GameIsWon());
    ASSERT_TRUE(BuildSite("LighthouseSite", 60.0f));
    EXPECT_TRUE(LevelManager::GameIsWon());
    EXPECT_TRUE(WinScreenShows());
    EXPECT_EQ(CurrencyManager::Currency(), start - total);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0) << log.All().substr(0, 3000);

    // A restart: the built lighthouse replays its OnBuildingBought, so the win screen is up again
    // and the level stays paused; its button goes on to the next level.
    Platform::Ref<Boat> before = engine->FindFirstObjectOfType<Boat>();
    LevelManager::ResetLevel();
    // The scene being left is also named Level1, so the name alone would end the wait at once. The
    // old boat's reference turning null shows that the old scene is gone. The wait gives up after
    // 600 frames, and the ASSERT below then reports it.
    for (int i = 0; i < 600 && (before || engine->ActiveScene()->Name() != "Level1"); ++i) Frames(1);
    Frames(3);
    ASSERT_FALSE(before) << "the level was not loaded again";
    EXPECT_TRUE(LevelManager::GameIsWon());
    EXPECT_TRUE(WinScreenShows());
    EXPECT_FALSE(engine->FindFirstObjectOfType<TapToPlay>()->WaitingForTap());  // the end screen alone
    // Looked up afresh, because crew points into the scene that was left. The size of 2 reached
    // with the house must survive the reload.
    EXPECT_EQ(engine->FindFirstObjectOfType<Fishermen>()->CrewSize(), 2);
    for (const char* name : {"HouseSite", "IdleStallSite", "WorkshopSite", "LighthouseSite"}) {
        EXPECT_EQ(Site(name)->State(), BuildingState::Built) << name;
        EXPECT_EQ(Site(name)->CurrentCost(), 0) << name;
    }
    // The swipe that started the play at the top must not unpause a level that is already won.
    Swipe();
    EXPECT_TRUE(LevelManager::GameIsPaused());
    Press("Return");
    for (int i = 0; i < 600 && engine->ActiveScene()->Name() != "Level2"; ++i) Frames(1);
    EXPECT_EQ(engine->ActiveScene()->Name(), "Level2");
    // The capture began before Start, so this count also covers the reload and the change to
    // Level2.
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0) << log.All().substr(0, 3000);
}

TEST_F(Level1FullPlay, ACasualPlayerFinishesTheLevelAndTheNextOneLoads) {
    Testing::LogCapture log;
    Start();
    RememberKeys();
    FindObstacles();
    int coins = 0;
    // Counts the coins announced and ignores their value and place.
    CoinUI::Collectable::OnCollectableCollected.JoinFunction(this, [&](int, Vector3) { ++coins; });
    ASSERT_TRUE(PlayToTheWin()) << "the play did not finish in 20 minutes; currency "
                                << CurrencyManager::Currency();
    // Taken before the extra steps below, so the wait for the win screen does not count as playing
    // time.
    const float length = Elapsed();
    ASSERT_TRUE(LevelManager::GameIsWon());
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_TRUE(WinScreenShows());
    Shot("win");
    Sample();
    EXPECT_GT(coins, 0);
    // The sales and the two animator flags are kept by the fixture; only the coins are counted in
    // this test.
    EXPECT_GT(sales, 0);
    EXPECT_TRUE(sawSailing) << "the hull's animator follows Speed";
    EXPECT_TRUE(sawFishing) << "the fishermen's animators follow IsFishing";
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0) << log.All().substr(0, 3000);

    // These figures are printed, not checked, apart from the length, which has its limits below.
    // Elapsed is in seconds, so a length of 390 prints as 6.50 minutes.
    std::printf(
        "Level 1 played through in %.2f game minutes (%d sales, %d idle-stall visits, %d coins, %d store "
        "checks)\n",
        length / 60.0f, sales, idleVisits, coins, storeChecks);
    for (auto& [name, t] : built) std::printf("  built %-15s at %5.1f s\n", name.c_str(), t);
    for (auto& [name, t] : bought) std::printf("  bought %-14s at %5.1f s\n", name.c_str(), t);
    std::printf("  currency every 30 s:");
    for (int c : samples) std::printf(" %d", c);
    std::printf("\n");
    for (auto& [what, frame] : shots) std::printf("  screenshot frame %-8s %ld\n", what.c_str(), frame);
    // The pace of the level is part of the test: 240 to 600 seconds of game time, so prices or
    // speeds that make it much shorter or longer fail here.
    EXPECT_GE(length, 4.0f * 60.0f);
    EXPECT_LE(length, 10.0f * 60.0f);

    // A restart now finds everything as it was, the win screen included.
    const Saved before = Live();
    Platform::Ref<Boat> old = TheBoat();
    LevelManager::ResetLevel();
    // Waits as the first test does, on the old boat as well as the name, but advances with the
    // fixture's Step.
    for (int i = 0; i < 600 && (old || engine->ActiveScene()->Name() != "Level1"); ++i) Step();
    Step();
    // The snapshot was taken after the win and just before the reset, so any difference arose in
    // the reload.
    EXPECT_EQ(Live(), before);
    EXPECT_TRUE(WinScreenShows());
    // Down and up go into separate steps, so the key is held for one step before it is released.
    Step({InputEvent::KeyDown("Return")});
    Step({InputEvent::KeyUp("Return")});
    for (int i = 0; i < 600 && engine->ActiveScene()->Name() != "Level2"; ++i) Step();
    EXPECT_EQ(engine->ActiveScene()->Name(), "Level2");
    CoinUI::Collectable::OnCollectableCollected.LeaveFunction(this);
}
