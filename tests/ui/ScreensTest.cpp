/*
 * Exercises the prompt, win, lose and tutorial screens inside a started game. A test drives the
 * game with swipes, frames, LevelManager calls or a screen's own methods, then compares two
 * things: the active flags of a screen's direct children and the events logged since the last
 * look. Taking the log empties it, so a test drops what it does not want to compare before the
 * step it is about. Showing and hiding take effect within the call, while a level load is checked
 * a frame later.
 */
#include <gtest/gtest.h>

#include "flow/FlowTestSupport.h"
#include "platform/anim/Animator.h"
#include "ui/ScreenUI.h"
#include "ui/TutorialPanel.h"

using namespace Platform;
using namespace FlowTesting;

namespace {

using Strings = std::vector<std::string>;

class Screens : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        StartGame();
        // Starting the game logs events of its own; dropping them leaves a test with the events it
        // causes itself.
        events.Take();
    }
    // Active states of a screen's direct children, in order.
    std::vector<bool> Visible(const std::string& screen) {
        std::vector<bool> out;
        // ActiveSelf is the child's own flag, so the result does not depend on whether the screen
        // object or its parents are active.
        for (Transform* t : engine->FindObject(screen)->GetTransform()->Children())
            out.push_back(t->GetSceneObject()->ActiveSelf());
        return out;
    }
    EventLog events;
};

// Comparing whole vectors also fixes the number of children: a screen given a third child fails
// against both constants.
const std::vector<bool> kShown = {true, true}, kHidden = {false, false};

}  // namespace

TEST_F(Screens, PromptShowsFromCreationAndOnlyTheFirstDragCounts) {
    EXPECT_EQ(Visible("TapToPlay"), kShown);
    auto* prompt = engine->FindFirstObjectOfType<TapToPlay>();
    EXPECT_TRUE(prompt->WaitingForTap());
    // A drag reports a swipe at nearly every move; however long it lasts, one OnTapped.
    for (int i = 0; i < 5; ++i) {
        Swipe();
        Frames(1);
    }
    EXPECT_EQ(events.Take(), (Strings{"Tapped", "Unpause(p0 w0 l0)"}));
    EXPECT_EQ(Visible("TapToPlay"), kHidden);
    EXPECT_FALSE(prompt->WaitingForTap());
    EXPECT_TRUE(engine->FindObject("TapToPlay")->ActiveSelf());  // the screen itself stays active
}

TEST_F(Screens, WinScreenShowsOnTheWinAndItsButtonLoadsTheNextLevel) {
    EXPECT_EQ(Visible("WinScreen"), kHidden);
    LevelManager::WinGame();
    EXPECT_EQ(Visible("WinScreen"), kShown);
    EXPECT_EQ(Visible("LoseScreen"), kHidden);
    // Drops the events of the win, so the next comparison sees what the button raises.
    events.Take();
    engine->FindFirstObjectOfType<WinScreen>()->LoadNextLevel();
    EXPECT_EQ(events.Take(), (Strings{"NextButton", "LoadingScene:FlowLevelB:2"}));
    // The load is announced in the button call, but the new scene is looked for after a frame has
    // run.
    Frames(1);
    EXPECT_EQ(ActiveSceneName(), "FlowLevelB");
    EXPECT_EQ(Visible("WinScreen"), kHidden);  // the new level's screens start as authored
    EXPECT_EQ(Visible("TapToPlay"), kShown);
}

TEST_F(Screens, WinButtonWorksWithNobodyListeningToIt) {
    WinScreen::OnNextButton.LeaveFunction(&events);  // no listener of OnNextButton at all
    // Without this check a second listener would let the test pass without ever raising the event
    // to nobody.
    ASSERT_FALSE(WinScreen::OnNextButton.HasSubscribers());
    engine->FindFirstObjectOfType<WinScreen>()->LoadNextLevel();
    Frames(1);
    EXPECT_EQ(ActiveSceneName(), "FlowLevelB");
}

TEST_F(Screens, LoseScreenShowsOnTheLossAndRetryReloadsWithoutProgress) {
    LevelManager::LoseGame();
    EXPECT_EQ(Visible("LoseScreen"), kShown);
    events.Take();
    engine->FindFirstObjectOfType<LoseScreen>()->ResetLevel();
    EXPECT_EQ(events.Take(), (Strings{"RetryButton", "SceneReset:FlowLevelA:1"}));
    Frames(1);
    EXPECT_EQ(ActiveSceneName(), "FlowLevelA");
    // Winning moves on to the next level; after a retry the level number is still 1 and the place
    // in the chapter still 0.
    EXPECT_EQ(GameManager::FakeLevel(), 1);
    EXPECT_EQ(GameManager::CurrentChapterLevel(), 0);
    EXPECT_EQ(Visible("LoseScreen"), kHidden);
}

TEST_F(Screens, DelayedShowWaitsGameTimeAndSkipsTheDerivedShow) {
    auto* prompt = engine->FindFirstObjectOfType<TapToPlay>();
    // The prompt is visible from creation, so it must be hidden first for the delayed show to be
    // seen.
    prompt->Hide();
    prompt->StartRoutine(prompt->ShowCoroutine(0.5f));
    Frames(25);  // 0.42 s
    EXPECT_EQ(Visible("TapToPlay"), kHidden);
    // 31 frames in all are 0.52 s, just past the 0.5 s delay.
    Frames(6);
    EXPECT_EQ(Visible("TapToPlay"), kShown);
    EXPECT_FALSE(prompt->WaitingForTap());  // the base activation only
    prompt->StartRoutine(prompt->HideCoroutine(0.1f));
    // Seven frames are 0.117 s, past the 0.1 s delay.
    Frames(7);
    EXPECT_EQ(Visible("TapToPlay"), kHidden);
}

TEST_F(Screens, ScreensLeaveTheirEventsWhenDestroyed) {
    // Others may listen to these static events as well, so the test compares differences, not
    // totals. The win event loses the win screen and the prompt, the loss event the lose screen
    // and the prompt, the swipe event the prompt alone.
    const size_t win = LevelManager::OnWinGame.SubscriberCount();
    const size_t lose = LevelManager::OnLoseGame.SubscriberCount();
    const size_t swipe = TouchHandler2D::OnSwipe.SubscriberCount();
    engine->Destroy(engine->FindObject("WinScreen"));
    engine->Destroy(engine->FindObject("LoseScreen"));
    engine->Destroy(engine->FindObject("TapToPlay"));
    // The prompt listens too (it hides when the level is over).
    EXPECT_EQ(LevelManager::OnWinGame.SubscriberCount(), win - 2);
    EXPECT_EQ(LevelManager::OnLoseGame.SubscriberCount(), lose - 2);
    EXPECT_EQ(TouchHandler2D::OnSwipe.SubscriberCount(), swipe - 1);
    LevelManager::WinGame();  // nobody shows; nothing breaks
}

TEST_F(Screens, TutorialPanelShowFiresItsTriggerAndHideClearsTheFlag) {
    ASSERT_TRUE(engine->LoadSceneImmediately("FlowTutorial", LoadSceneMode::Additive));
    auto* panel = engine->FindObject("Panel")->GetComponent<Corvale::Brinholt::TutorialPanel>();
    auto* animator = engine->FindObject("Panel")->GetComponent<Animator>();
    Frames(1);
    EXPECT_FALSE(panel->IsEnableTutorial);  // initial visibility is authored: hidden
    EXPECT_EQ(Visible("Panel"), kHidden);
    panel->Show();
    EXPECT_TRUE(panel->IsEnableTutorial);
    EXPECT_EQ(Visible("Panel"), kShown);
    // The flag and the children change within Show, but the animator needs a frame to act on the
    // trigger and enter the state.
    Frames(1);
    EXPECT_TRUE(animator->IsInState("DragAndDrop"));
    panel->Hide();
    EXPECT_FALSE(panel->IsEnableTutorial);
    EXPECT_EQ(Visible("Panel"), kHidden);
}
