#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "boat/Boat.h"
#include "boat/PlayerBoatController.h"
#include "economy/BuildingBuyer.h"
#include "economy/CurrencyManager.h"
#include "economy/CutsceneEvents.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishDetector.h"
#include "flow/LevelManager.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraRig.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "support/GameStartFixture.h"

using namespace Corvale::Brinholt;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

// Level 1 as the game starts it: its hints one after another and the camera through a real
// purchase at the fishermen's house site.
class Level1Hints : public Testing::GameStartFixture {
protected:
    Boat* boat = nullptr;
    void Place(Vector3 at) { PlaceBoat(boat, at); }
    Platform::Transform* Find(const std::string& root, const std::string& path) {
        SceneObject* o = engine->FindObject(root);
        return o ? o->GetTransform()->Find(path) : nullptr;
    }
    bool Active(const std::string& root, const std::string& path) {
        Platform::Transform* t = Find(root, path);
        return t && t->GetSceneObject()->ActiveInHierarchy();
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    static std::string Leader() {
        Platform::CameraRig* rig = Platform::CameraRig::Highest();
        return rig ? rig->GetSceneObject()->Name() : "";
    }
};

}  // namespace

// The banner asks for three fish: the player's own catches finish it, whatever fish they are,
// not three particular sardines of the north island.
TEST_F(Level1Hints, TheFishingHintGoesOnThePlayersThirdCatchOfAnyFish) {
    Testing::LogCapture log;
    Start();
    boat = engine->FindFirstObjectOfType<Boat>();
    ASSERT_TRUE(boat);
    LevelManager::PauseGame(false);
    std::vector<std::string> caught;
    Fish::OnCaught.JoinFunction(this,
                                [&](SceneObject* fish, std::string) { caught.push_back(fish->Name()); });
    const std::set<std::string> sardinesOfTheNorth = {"Sardine 1", "Sardine 2", "Sardine 3"};

    // The boat keeps coming up beside the tunas, far from the north island's sardines.
    bool hintSeenAfterTwo = false;
    for (int i = 0; i < 60 * 90 && caught.size() < 3; ++i) {
        if (i % 20 == 0) {
            Fish* target = nullptr;
            for (Fish* f : engine->FindObjectsOfType<Fish>())
                if (!f->WasCaught() && !f->IsCollectable() &&
                    f->GetSceneObject()->Name().rfind("Tuna", 0) == 0) {
                    target = f;
                    break;
                }
            ASSERT_TRUE(target) << "no tuna left to catch";
            Place(target->GetTransform()->Position() + Vector3(2, 0, 0));
        } else {
            Frames(1);
        }
        if (caught.size() == 2) hintSeenAfterTwo = Find("Hints", "Fishing Hint") != nullptr;
    }
    Fish::OnCaught.LeaveFunction(this);
    ASSERT_EQ(caught.size(), 3u);
    for (const std::string& name : caught) EXPECT_EQ(sardinesOfTheNorth.count(name), 0u) << name;
    EXPECT_TRUE(hintSeenAfterTwo);
    Frames(1);
    EXPECT_FALSE(Find("Hints", "Fishing Hint"));
    EXPECT_TRUE(Active("Hints", "Stall Hint/Screen"));
    EXPECT_TRUE(Active("Hints", "Stall Hint/Arrow"));
    EXPECT_FALSE(log.Contains("[error]")) << log.All().substr(0, 2000);
}

TEST_F(Level1Hints, TheHouseHintFollowsTheStallHintAndGoesWithTheBuiltHouseWhileTheCameraComesClose) {
    Testing::LogCapture log;
    Start();
    boat = engine->FindFirstObjectOfType<Boat>();
    ASSERT_TRUE(boat);
    LevelManager::PauseGame(false);
    ASSERT_TRUE(Find("Hints", "Building Hint"));
    EXPECT_FALSE(Active("Hints", "Building Hint/Screen"));
    EXPECT_FALSE(Active("Hints", "Building Hint/Arrow"));

    // The first sale ends the stall hint and shows the building hint's banner, compass and arrow.
    const Platform::Template* fishTemplate = Platform::Assets::LoadTemplate("CollectableFish");
    ASSERT_NE(fishTemplate, nullptr);
    for (int i = 0; i < 3; ++i) boat->HandleFishCollect(engine->Instantiate(fishTemplate, {0, 2, 0}, {}));
    Frames(40);
    Place(Find("Shore", "Fish Stall/Circle")->Position());
    ASSERT_TRUE(RunUntil([&] { return !Find("Hints", "Stall Hint"); }, 3.0f));
    EXPECT_TRUE(Active("Hints", "Building Hint/Screen"));
    EXPECT_TRUE(Active("Hints", "Building Hint/Arrow"));

    // Paying the house's price moves the boat to the site: the close rig drives the view.
    Testing::RaiseCounter mustMove(BuildingBuyer::OnPlayerMustMove);
    Testing::RaiseCounter cutsceneEnd(CutsceneEvents::OnInteractionEnd);
    Testing::RaiseCounter firstFish(FishDetector::OnFirstFish);
    CurrencyManager::SetCurrency(20);
    Place(Find("Sites", "HouseSite/BuyZone")->Position());
    ASSERT_TRUE(RunUntil([&] { return mustMove.count == 1; }, 8.0f));
    EXPECT_EQ(Leader(), "Close");
    Frames(2);
    auto* brain = engine->FindFirstObjectOfType<Platform::CameraBrain>();
    ASSERT_TRUE(brain);
    ASSERT_TRUE(brain->ActiveRig());
    EXPECT_EQ(brain->ActiveRig()->GetSceneObject()->Name(), "Close");
    EXPECT_TRUE(Find("Hints", "Building Hint"));  // paid, but the house has not risen yet

    // The wave raises the house: the hint goes by its rule, in the frame after.
    ASSERT_TRUE(RunUntil([&] { return !Find("Hints", "Building Hint"); }, 3.0f));
    EXPECT_TRUE(Active("Sites", "HouseSite/House"));
    EXPECT_EQ(cutsceneEnd.count, 0);  // the cutscene still runs, close

    // The cutscene's end: back to the far rig.
    ASSERT_TRUE(RunUntil([&] { return cutsceneEnd.count == 1; }, 6.0f));
    const int fishSinceEnd = firstFish.count;
    EXPECT_EQ(Leader(), "Far");
    Frames(40);
    if (firstFish.count == fishSinceEnd) {
        ASSERT_TRUE(brain->ActiveRig());
        EXPECT_EQ(brain->ActiveRig()->GetSceneObject()->Name(), "Far");
    }

    // A later visit finds the house standing: the hint is gone a frame after the start.
    Start();
    EXPECT_FALSE(Find("Hints", "Building Hint"));
    EXPECT_FALSE(log.Contains("[error]")) << log.All().substr(0, 2000);
}

// After the house, every built site points the player at the next one of the chain: its banner,
// compass and arrow show, and go once that building stands; a later visit shows only the hint of
// the first site still to build.
TEST_F(Level1Hints, EachBuiltSiteShowsTheHintOfTheNextSite) {
    Testing::LogCapture log;
    Start();
    boat = engine->FindFirstObjectOfType<Boat>();
    ASSERT_TRUE(boat);
    LevelManager::PauseGame(false);
    struct Step {
        const char* site;
        const char* hint;      // the site's own hint
        const char* nextHint;  // shown once the site is built ("" for the last)
    };
    const Step chain[] = {{"HouseSite", "Building Hint", "Idle Stall Hint"},
                          {"IdleStallSite", "Idle Stall Hint", "Workshop Hint"},
                          {"WorkshopSite", "Workshop Hint", "Lighthouse Hint"}};
    for (const char* later : {"Idle Stall Hint", "Workshop Hint", "Lighthouse Hint"}) {
        ASSERT_TRUE(Find("Hints", later)) << later;
        EXPECT_FALSE(Active("Hints", std::string(later) + "/Screen")) << later;
        EXPECT_FALSE(Active("Hints", std::string(later) + "/Arrow")) << later;
    }
    CurrencyManager::SetCurrency(200);
    for (const Step& step : chain) {
        BuildingBuyer* site = engine->FindObject("Sites")
                                  ->GetTransform()
                                  ->Find(step.site)
                                  ->GetSceneObject()
                                  ->GetComponent<BuildingBuyer>();
        Place(Find("Sites", std::string(step.site) + "/BuyZone")->Position());
        ASSERT_TRUE(RunUntil(
            [&] {
                return site->State() == BuildingState::Built && !LevelManager::GameIsPaused() &&
                       !PlayerBoatController::Instance()->InsideCutscene();
            },
            25.0f))
            << step.site << " state " << static_cast<int>(site->State()) << " cost " << site->CurrentCost()
            << " currency " << CurrencyManager::Currency();
        ASSERT_TRUE(RunUntil([&] { return !Find("Hints", step.hint); }, 2.0f)) << step.hint;
        EXPECT_TRUE(Active("Hints", std::string(step.nextHint) + "/Screen")) << step.nextHint;
        EXPECT_TRUE(Active("Hints", std::string(step.nextHint) + "/Arrow")) << step.nextHint;
        // The earlier banners stand where this one does: none of them shows with it.
        for (const char* earlier : {"Fishing Hint", "Stall Hint"})
            EXPECT_FALSE(Active("Hints", std::string(earlier) + "/Screen")) << earlier;
    }

    // A later visit: the built sites' hints are gone a frame after the start, the lighthouse's shows.
    Start();
    Frames(2);
    for (const char* gone : {"Building Hint", "Idle Stall Hint", "Workshop Hint"})
        EXPECT_FALSE(Find("Hints", gone)) << gone;
    EXPECT_TRUE(Active("Hints", "Lighthouse Hint/Screen"));
    EXPECT_TRUE(Active("Hints", "Lighthouse Hint/Arrow"));
    EXPECT_FALSE(log.Contains("[error]")) << log.All().substr(0, 2000);
}
