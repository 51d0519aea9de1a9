#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "boat/Boat.h"
#include "boat/PlayerBoatController.h"
#include "economy/BuildingBuyer.h"
#include "economy/CurrencyManager.h"
#include "fishing/Fishermen.h"
#include "flow/LevelManager.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/InputEvent.h"
#include "support/GameStartFixture.h"
#include "ui/TapToPlay.h"
#include "ui/WinScreen.h"

using namespace Corvale::Brinholt;
using Platform::InputEvent;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

// The game's own first level from the real start-up, played through the joystick as a player would.
class Level1Play : public Testing::GameStartFixture {
protected:
    SceneObject* Obj(const std::string& path) const {
        const size_t slash = path.find('/');
        for (SceneObject* root : engine->ActiveScene()->GetRootObjects()) {
            if (root->Name() != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return root;
            if (Platform::Transform* t = root->GetTransform()->Find(path.substr(slash + 1))) return t->GetSceneObject();
        }
        return nullptr;
    }
    BuildingBuyer* Site(const std::string& name) const { return Obj("Sites/" + name)->GetComponent<BuildingBuyer>(); }
    Vector3 BoatPosition() const { return PlayerBoatController::Transform()->Position(); }
    static float Flat(Vector3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }

    // The first drag on the screen, which dismisses the prompt.
    void Swipe() {
        Frame({InputEvent::TouchDown(0.3, 0.5)});
        Frame({InputEvent::TouchMove(0.45, 0.5)});
        Frame({InputEvent::TouchMove(0.6, 0.5)});
        Frame({InputEvent::TouchUp(0.6, 0.5)});
    }
    void Press(const char* key) {
        Frame({InputEvent::KeyDown(key)});
        Frame({InputEvent::KeyUp(key)});
    }
    // One frame of steering toward `target`: full stick toward it, let go once the boat would
    // coast the rest of the way. True once within `radius`.
    bool SteerToward(Vector3 target, float radius) {
        const Vector3 d = target - BoatPosition();
        const float distance = Flat(d);
        Boat* boat = engine->FindFirstObjectOfType<Boat>();
        const float speed = boat ? boat->CurrentBoatSpeed() : 0.0f;
        if (distance < radius || distance < speed * 0.7f) {
            Frame({InputEvent::Joystick(0, 0)});
            return distance < radius;
        }
        Frame({InputEvent::Joystick(d.x / distance, d.z / distance)});
        return false;
    }
    // Steers into a site's circle and waits there until the site is built and any cutscene is
    // over (the level is playing again); false after `seconds` of game time.
    bool BuildSite(const std::string& name, float seconds) {
        BuildingBuyer* site = Site(name);
        const Vector3 zone = Obj("Sites/" + name + "/BuyZone")->GetTransform()->Position();
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (site->State() == BuildingState::Built && !LevelManager::GameIsPaused()) return true;
            if (site->State() == BuildingState::Built && LevelManager::GameIsWon()) return true;
            if (PlayerBoatController::Instance()->InsideCutscene() || LevelManager::GameIsPaused() || site->CurrentCost() == 0)
                Frame({InputEvent::Joystick(0, 0)});
            else
                SteerToward(zone, 1.0f);
        }
        return false;
    }
    bool WinScreenShows() const {
        SceneObject* w = engine->FindFirstObjectOfType<WinScreen>()->GetSceneObject();
        return w->GetTransform()->ChildCount() > 0 && w->GetTransform()->GetChild(0)->GetSceneObject()->ActiveInHierarchy();
    }
};

}  // namespace

TEST_F(Level1Play, TheChainOfSitesEndsAtTheWinScreenWhichAReloadShowsAgainBeforeTheNextLevel) {
    Testing::LogCapture log;
    Start();
    Swipe();
    ASSERT_FALSE(LevelManager::GameIsPaused());
    EXPECT_TRUE(Obj("Sites/HouseSite/BuyZone")->ActiveInHierarchy());
    for (const char* later : {"IdleStallSite", "WorkshopSite", "LighthouseSite"})
        EXPECT_FALSE(Obj(std::string("Sites/") + later + "/BuyZone")->ActiveInHierarchy()) << later;
    int total = 0;
    for (const char* name : {"HouseSite", "IdleStallSite", "WorkshopSite", "LighthouseSite"}) total += Site(name)->BuildingCost();
    while (CurrencyManager::Currency() < total) Press("M");
    const int start = CurrencyManager::Currency();

    Fishermen* crew = engine->FindFirstObjectOfType<Fishermen>();
    ASSERT_TRUE(BuildSite("HouseSite", 60.0f));
    EXPECT_EQ(crew->CrewSize(), 2);
    EXPECT_TRUE(Obj("Sites/IdleStallSite/Incomplete")->ActiveInHierarchy());
    ASSERT_TRUE(BuildSite("IdleStallSite", 60.0f));
    EXPECT_TRUE(Obj("Sites/IdleStallSite/IdleStall")->ActiveInHierarchy());
    ASSERT_TRUE(BuildSite("WorkshopSite", 60.0f));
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
    for (int i = 0; i < 600 && (before || engine->ActiveScene()->Name() != "Level1"); ++i) Frames(1);
    Frames(3);
    ASSERT_FALSE(before) << "the level was not loaded again";
    EXPECT_TRUE(LevelManager::GameIsWon());
    EXPECT_TRUE(WinScreenShows());
    EXPECT_FALSE(engine->FindFirstObjectOfType<TapToPlay>()->WaitingForTap());  // the end screen alone
    EXPECT_EQ(engine->FindFirstObjectOfType<Fishermen>()->CrewSize(), 2);
    for (const char* name : {"HouseSite", "IdleStallSite", "WorkshopSite", "LighthouseSite"}) {
        EXPECT_EQ(Site(name)->State(), BuildingState::Built) << name;
        EXPECT_EQ(Site(name)->CurrentCost(), 0) << name;
    }
    Swipe();
    EXPECT_TRUE(LevelManager::GameIsPaused());
    Press("Return");
    for (int i = 0; i < 600 && engine->ActiveScene()->Name() != "Level2"; ++i) Frames(1);
    EXPECT_EQ(engine->ActiveScene()->Name(), "Level2");
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0) << log.All().substr(0, 3000);
}
