/*
 * Drives the level state through static LevelManager calls and swipes, and compares what it raises
 * with the entries an EventLog collected. Entries such as Pause(p1 w0 l0) carry the paused, won
 * and lost flags as they stood when the event was raised, so one string pins both the event and
 * its order against the flag changes. LevelState starts the game and empties the log before each
 * test, and Take empties it again, so a list holds just what happened since the previous Take.
 * StandaloneLevel opens one of the game's real levels directly and watches the game scene join it.
 */
#include <gtest/gtest.h>

#include "flow/FlowTestSupport.h"
#include "flow/LevelDesign.h"
#include "flow/SaveSystem.h"
#include "platform/core/BuildList.h"

using namespace Platform;
using namespace FlowTesting;

namespace {

using Strings = std::vector<std::string>;

class LevelState : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        StartGame();
        Frames(1);
        // Drops what the start itself raised; left in the log, those entries would head the first
        // list a test compares.
        events.Take();
    }
    // Searches only the direct children of root objects named Level, and returns null when none
    // matches. Walking the hierarchy also reaches inactive objects, which the toggle test needs
    // for Containers.
    SceneObject* LevelObject(const std::string& name) {
        for (SceneObject* root : engine->ActiveScene()->GetRootObjects())
            if (root->Name() == "Level")
                for (Transform* t : root->GetTransform()->Children())
                    if (t->GetSceneObject()->Name() == name) return t->GetSceneObject();
        return nullptr;
    }
    EventLog events;
};

}  // namespace

TEST_F(LevelState, StartsPausedAndTheFirstSwipeUnpauses) {
    EXPECT_TRUE(LevelManager::GameIsPaused());
    EXPECT_FALSE(LevelManager::GameIsWon());
    EXPECT_FALSE(LevelManager::GameIsLost());
    Swipe();
    // Unpause already shows p0: the flag is cleared before the event goes out.
    EXPECT_EQ(events.Take(), (Strings{"Tapped", "Unpause(p0 w0 l0)"}));
    EXPECT_FALSE(LevelManager::GameIsPaused());
    Swipe();  // the prompt is gone: nothing more
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(LevelState, PauseRaisesOnEveryCallAfterSettingTheFlag) {
    // The level starts paused, so even this first call changes nothing, yet it raises Pause.
    // Listeners must cope with repeats.
    LevelManager::PauseGame(true);
    LevelManager::PauseGame(true);
    LevelManager::PauseGame(false);
    EXPECT_EQ(events.Take(), (Strings{"Pause(p1 w0 l0)", "Pause(p1 w0 l0)", "Unpause(p0 w0 l0)"}));
}

TEST_F(LevelState, WinAndLoseAnnounceBeforeTheirFlagsThenPause) {
    Swipe();
    events.Take();
    LevelManager::WinGame();
    // Win still shows w0 and the Pause after it w1, so a listener of Win that asks GameIsWon gets
    // false.
    EXPECT_EQ(events.Take(), (Strings{"Win(p0 w0 l0)", "Pause(p1 w1 l0)"}));
    LevelManager::LoseGame();
    // Losing after a win leaves w1 in place; the two outcomes do not exclude each other.
    EXPECT_EQ(events.Take(), (Strings{"Lose(p1 w1 l0)", "Pause(p1 w1 l1)"}));
    EXPECT_TRUE(LevelManager::GameIsWon());
    EXPECT_TRUE(LevelManager::GameIsLost());
}

TEST_F(LevelState, HandsOutItsAuthoredAssetsAndTogglesItsObjects) {
    ASSERT_NE(LevelManager::LevelDesign(), nullptr);
    EXPECT_EQ(LevelManager::LevelDesign()->EnemyQuantity, 4);
    EXPECT_FLOAT_EQ(LevelManager::LevelDesign()->LevelDuration, 3600.0f);
    ASSERT_NE(LevelManager::UpgradeTable(), nullptr);
    EXPECT_EQ(LevelManager::UpgradeTable()->Name(), "FlowUpgrades");

    SceneObject* boat = LevelObject("Boat");
    SceneObject* containers = LevelObject("Containers");  // authored inactive
    ASSERT_TRUE(boat && containers);
    LevelManager::ToggleBoat();
    LevelManager::ToggleFishContainer();
    EXPECT_FALSE(boat->ActiveSelf());
    EXPECT_TRUE(containers->ActiveSelf());
    LevelManager::ToggleBoat();
    EXPECT_TRUE(boat->ActiveSelf());
    SceneObject* fish = LevelObject("Fish");
    LevelManager::ToggleFish();
    EXPECT_FALSE(fish->ActiveSelf());
}

TEST_F(LevelState, ASecondLevelManagerRemovesOnlyItself) {
    // Held as a Ref so that its truth value can tell later whether the first manager still exists.
    Ref<LevelManager> first(engine->FindFirstObjectOfType<LevelManager>());
    SceneObject* extra = Create("Extra");
    extra->AddComponent<LevelManager>();
    // No frame has run since AddComponent, so the surplus component removes itself at once, and
    // the object that carried it stays.
    EXPECT_EQ(extra->GetComponent<LevelManager>(), nullptr);
    EXPECT_FALSE(extra->IsDestroyed());
    EXPECT_TRUE(first);
    EXPECT_EQ(engine->FindObjectsOfType<LevelManager>().size(), 1u);
    // The first keeps its subscription and its flags.
    Swipe();
    EXPECT_EQ(events.Take(), (Strings{"Tapped", "Unpause(p0 w0 l0)"}));
    EXPECT_EQ(TapToPlay::OnTapped.SubscriberCount(), 2u);  // the first level state and this log
}

TEST_F(LevelState, DestroyedLevelLeavesOnTappedAndCountsAsNone) {
    // Other listeners, such as this fixture's log, stay subscribed, so the test compares with the
    // earlier count and not with zero.
    const size_t before = TapToPlay::OnTapped.SubscriberCount();
    engine->Destroy(engine->FindFirstObjectOfType<LevelManager>());
    EXPECT_EQ(TapToPlay::OnTapped.SubscriberCount(), before - 1);
    EXPECT_FALSE(LevelManager::IsInstanced());
    // The level was paused when it was destroyed; without an instance the flag reads as false.
    EXPECT_FALSE(LevelManager::GameIsPaused());
    LevelManager::PauseGame(true);  // no level: nothing happens
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(LevelState, NextLevelAndResetPassToTheGameManager) {
    LevelManager::LoadNextLevel();
    EXPECT_EQ(events.Take(), (Strings{"LoadingScene:FlowLevelB:2"}));
    Frames(1);
    LevelManager::ResetLevel();
    // The reset names the same scene and keeps the number 2, where the load before it had moved
    // on.
    EXPECT_EQ(events.Take(), (Strings{"SceneReset:FlowLevelB:2"}));
}

// A level opened on its own (the game's real scenes): the game scene is added once, its
// GameManager stores the first-run keys but loads nothing, and the level scene is the active one.
class StandaloneLevel : public Testing::EngineFixture {
protected:
    std::string AssetDir() const override { return BRINHOLT_ASSET_DIR; }
};

TEST_F(StandaloneLevel, AddsTheGameSceneOnceAndStaysActive) {
    // Capturing starts before the build list and the level load, so the error count at the end
    // covers both.
    Testing::LogCapture log;
    std::string error;
    auto build = Platform::BuildList::Load(std::string(BRINHOLT_ASSET_DIR) + "/build.json", error);
    ASSERT_TRUE(build) << error;
    engine->SetBuildList(*build);
    ASSERT_TRUE(engine->LoadSceneImmediately("Level1"));
    EXPECT_FALSE(GameManager::IsInstanced());
    Frames(3);
    EXPECT_TRUE(GameManager::IsInstanced());
    EXPECT_EQ(engine->SceneCount(), 2);
    ASSERT_NE(engine->GetSceneByName("Game"), nullptr);
    EXPECT_EQ(engine->ActiveScene()->Name(), "Level1");
    EXPECT_EQ(GameManager::CurrentChapter(), 0);
    EXPECT_EQ(GameManager::FakeLevel(), 1);
    // The stored key is the active scene's name plus Flag, so Level1Flag proves that saving still
    // goes to the level and not to Game.
    Corvale::Brinholt::SaveSystem::SetInt("Flag", 1);
    EXPECT_TRUE(Preferences::HasKey("Level1Flag"));
    Frames(3);
    EXPECT_EQ(engine->SceneCount(), 2);  // still once
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
}
