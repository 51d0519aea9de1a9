#include <gtest/gtest.h>

#include <map>

#include "boat/Boat.h"
#include "boat/PlayerBoatController.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/Fishermen.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputScript.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/InputFixture.h"

using namespace Corvale::Brinholt;
using Platform::SceneObject;

namespace {

// The whole fishing loop through the real frame loop: scripted joystick, physics triggers, crew,
// fish, containers, persistence across a reload.
class FishingRun : public Testing::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        physics = std::make_unique<Platform::PhysicsWorld>(*engine);
        physics->IgnoreLayerCollision(8, 8, true);  // fish and their detectors ignore each other
        Fish::OnCaught.JoinFunction(this, [this](SceneObject* f, std::string kind) {
            caught.push_back(f->Name());
            kinds[kind]++;
        });
        Fish::OnLoadDestroy.JoinFunction(
            this, [this](SceneObject* f, std::string) { loadDestroyed.push_back(f->Name()); });
    }
    void TearDown() override {
        Fish::OnCaught.LeaveFunction(this);
        Fish::OnLoadDestroy.LeaveFunction(this);
        engine->NotifyQuit();
        physics.reset();
        InputFixture::TearDown();
    }
    void Steer(const std::string& script) {
        std::string error;
        auto entries = Platform::InputScript::Parse(script, "steer", error);
        ASSERT_TRUE(entries) << error;
        input->PlayScript(*entries);
    }
    std::unique_ptr<Platform::PhysicsWorld> physics;
    Testing::LogCapture log;
    std::vector<std::string> caught, loadDestroyed;
    std::map<std::string, int> kinds;
};

}  // namespace

TEST_F(FishingRun, SteeringThroughASchoolFillsTheChainThenTheCatchStaysCaughtAcrossAReload) {
    engine->CreateScene("FishingRun");
    ASSERT_TRUE(engine->LoadSceneImmediately("FishingRun"));
    Boat* boat = engine->FindFirstObjectOfType<Boat>();
    Fishermen* crew = engine->FindFirstObjectOfType<Fishermen>();
    ASSERT_TRUE(boat && crew);
    crew->HandleNewFishermanHouse();  // two fishermen, stored for the level
    Steer(
        "{\"t\": 0, \"type\": \"joystick\", \"x\": 0, \"y\": 1}\n"
        "{\"t\": 3, \"type\": \"joystick\", \"x\": 0.3, \"y\": 1}\n"
        "{\"t\": 6, \"type\": \"joystick\", \"x\": 0, \"y\": 0}\n");
    Frames(1);
    // The chain grew to the data's two containers before the first frame.
    ASSERT_EQ(boat->FishContainers().size(), 2u);
    FishContainer* first = boat->FishContainers()[0].Get();
    FishContainer* second = boat->FishContainers()[1].Get();
    EXPECT_EQ(crew->FishingPower(), 1);

    Frames(60);
    EXPECT_GT(boat->CurrentBoatSpeed(), 2.0f);
    EXPECT_GT(boat->GetTransform()->Position().z, 0.5f);
    Frames(60 * 8);

    // Four slots in all: four fish caught, the first container filled before the second.
    EXPECT_EQ(caught.size(), 4u) << log.All().substr(0, 2000);
    EXPECT_EQ(kinds["TestSchoolFish"], static_cast<int>(caught.size()));
    EXPECT_TRUE(log.Contains("KPIs: TestSchoolFish was caught"));
    EXPECT_EQ(first->FishSlotCount(), 2);
    EXPECT_EQ(second->FishSlotCount(), 2);
    EXPECT_EQ(first->LabelText(), "2/2");
    EXPECT_EQ(boat->SpaceInCargo(), 0);
    EXPECT_FALSE(PlayerBoatController::HasCargoSpace());
    EXPECT_EQ(boat->GetFishList().size(), 4u);
    EXPECT_FALSE(log.Contains("Fish limit not working"));
    // With the cargo full the crew rests: the fish still in range take no more damage.
    std::vector<Fish*> free;
    for (Fish* f : engine->FindObjectsOfType<Fish>())
        if (!f->WasCaught()) free.push_back(f);
    ASSERT_EQ(free.size(), 2u);
    std::vector<float> before;
    for (Fish* f : free) before.push_back(f->CurrentResistance());
    Frames(120);
    for (size_t i = 0; i < free.size(); ++i) EXPECT_EQ(free[i]->CurrentResistance(), before[i]);

    // The level again: the four caught fish are gone before their first frame; the crew is kept.
    ASSERT_TRUE(engine->LoadSceneImmediately("FishingRun"));
    Frames(1);
    EXPECT_EQ(loadDestroyed.size(), 4u);
    std::vector<std::string> sortedCaught = caught, sortedGone = loadDestroyed;
    std::sort(sortedCaught.begin(), sortedCaught.end());
    std::sort(sortedGone.begin(), sortedGone.end());
    EXPECT_EQ(sortedGone, sortedCaught);
    EXPECT_EQ(engine->FindObjectsOfType<Fish>().size(), 2u);
    EXPECT_EQ(engine->FindFirstObjectOfType<Fishermen>()->CrewSize(), 2);
}
