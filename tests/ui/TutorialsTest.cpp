/*
 * Tests the hints that remove themselves once the player has done what they ask: catching listed
 * fish, selling at a stall, or having a building built. The tests raise the game's static events
 * by hand instead of playing, then look whether the hint object still exists. A hint's completion
 * is observed through triggers on a separate marker animator, which outlasts the hint. Loading a
 * scene is part of the behaviour under test, since hints also go while a level loads or is left.
 */
#include <gtest/gtest.h>

#include "economy/Building.h"
#include "economy/FishStall.h"
#include "fishing/Fish.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"
#include "ui/FishStallTutorial.h"
#include "ui/FishingTutorial.h"

using namespace Platform;
using namespace Corvale::Brinholt;

namespace {

class Tutorials : public Testing::EngineFixture {
protected:
    void Load() {
        ASSERT_TRUE(engine->LoadSceneImmediately("PresentationHints"));
        // The marker belongs to the loaded scene, so a later Load has to look it up again; the old
        // pointer must not be used after it.
        marker = engine->FindObject("Marker")->GetComponent<Animator>();
    }
    bool Present(const char* name) { return engine->FindObject(name) != nullptr; }
    // Whether the hint's completion reached the marker since the last look.
    bool Completed(const char* trigger) {
        // Reading and then resetting makes a second look report a new completion, not the one
        // already seen.
        bool set = marker->GetTrigger(trigger);
        marker->ResetTrigger(trigger);
        return set;
    }
    void Catch(const char* fish) { Fish::OnCaught.Raise(engine->FindObject(fish), "Sardine"); }
    Animator* marker = nullptr;
};

}  // namespace

TEST_F(Tutorials, TheFishingHintGoesOnTheLastRequiredCatchAndCompletes) {
    Load();
    Frames(2);
    Catch("Other Fish");
    Catch("Fish B");
    Catch("Fish B");  // counted once
    Catch("Fish A");
    Frames(1);
    EXPECT_TRUE(Present("Fishing Hint"));
    EXPECT_FALSE(Completed("punch"));
    // Fish C is the last one missing; the hint goes inside this call, with no frame in between.
    Catch("Fish C");
    EXPECT_FALSE(Present("Fishing Hint"));
    EXPECT_TRUE(Completed("punch"));
    EXPECT_TRUE(Present("Empty Hint"));  // an empty list is never completed by catches
}

TEST_F(Tutorials, FishCaughtOnAnEarlierVisitRemoveTheHintAsTheLevelLoads) {
    Load();
    // What the caught fish report from their first frame on a later load.
    for (const char* f : {"Fish A", "Fish B", "Fish C"})
        Fish::OnLoadDestroy.Raise(engine->FindObject(f), "Sardine");
    EXPECT_FALSE(Present("Fishing Hint"));
    EXPECT_TRUE(Completed("punch"));
}

TEST_F(Tutorials, TheStallHintGoesOnAnySaleAndStaysGoneOnEveryLaterLoad) {
    Load();
    Frames(1);
    EXPECT_TRUE(Present("Stall Hint"));
    // The hint does not need to know the stall: a sale reported with a null one counts too.
    FishStall::OnFishSold.Raise(nullptr);
    EXPECT_FALSE(Present("Stall Hint"));
    EXPECT_TRUE(Completed("active"));
    for (int visit = 0; visit < 2; ++visit) {
        // No further sale is raised in this loop, so the hint goes because of the first one, and
        // already during the load.
        Load();
        EXPECT_FALSE(Present("Stall Hint"));
        EXPECT_TRUE(Completed("active")) << "visit " << visit;  // raised at each removal
    }
    EXPECT_FALSE(FishStall::OnFishSold.HasSubscribers());
}

TEST_F(Tutorials, LeavingTheLevelCompletesTheHintsStillPresent) {
    Load();
    int fishing = 0, stall = 0;
    // The listeners write to locals of the test, which outlive the hints destroyed by the load
    // below.
    engine->FindObject("Fishing Hint")->GetComponent<FishingTutorial>()->OnComplete.AddListener([&] {
        ++fishing;
    });
    engine->FindObject("Stall Hint")->GetComponent<FishStallTutorial>()->OnComplete.AddListener([&] {
        ++stall;
    });
    ASSERT_TRUE(engine->LoadSceneImmediately("EconomyEmpty"));
    EXPECT_EQ(fishing, 1);
    EXPECT_EQ(stall, 1);
    // Hints removed by a scene change must leave the static events too, or a later raise would
    // reach destroyed objects.
    EXPECT_FALSE(Fish::OnCaught.HasSubscribers());
    EXPECT_FALSE(Building::OnConstructed.HasSubscribers());
}

TEST_F(Tutorials, ABuildingHintGoesWhenItsBuildingIsBuiltOrAFrameAfterTheStartIfItStands) {
    Load();
    SceneObject* house = engine->FindObject("House");
    house->SetActive(false);  // as its building site hides it at creation
    // A standing building is noticed after the first frame, not during the load.
    EXPECT_TRUE(Present("Stall Built Hint"));
    Frames(1);
    EXPECT_FALSE(Present("Stall Built Hint"));  // its building stood already
    EXPECT_TRUE(Present("House Hint"));
    Building::OnConstructed.Raise(
        engine->FindObject("Built Stall")->GetComponent<Building>());  // another one
    Frames(1);
    EXPECT_TRUE(Present("House Hint"));
    // The test raises nothing here: activating the house is enough to remove the hint, in the same
    // call.
    house->SetActive(true);  // built
    EXPECT_FALSE(Present("House Hint"));
}
