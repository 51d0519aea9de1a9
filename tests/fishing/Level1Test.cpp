/*
 * Starts the game's first level in each test and checks its content, its stored upgrades and the
 * fishing itself. A test calls Start before it looks up the boat or the crew, and a stored value
 * the level has to read is written before that call. Catches arrive through the static
 * Fish::OnCaught event, which the fixture gathers into one set of kind names. Pointers to level
 * objects hold only until the level is loaded again, so the test that resets the level looks them
 * up afresh.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include "boat/Boat.h"
#include "boat/BoatData.h"
#include "boat/PlayerBoatController.h"
#include "economy/UpgradeTable.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishData.h"
#include "fishing/Fishermen.h"
#include "flow/LevelManager.h"
#include "platform/core/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/GameStartFixture.h"
#include "ui/TapToPlay.h"

using namespace Corvale::Brinholt;
using Platform::Vector3;

namespace {

// The game's own first level, with the kinds of the fish caught on the way.
class Level1 : public Testing::GameStartFixture {
protected:
    void SetUp() override {
        GameStartFixture::SetUp();
        // The fixture's address is the key of this subscription, and TearDown leaves with the same
        // key.
        Fish::OnCaught.JoinFunction(
            this, [this](Platform::SceneObject*, std::string kind) { caught.insert(kind); });
    }
    // Leaves before the base tears down: the event is static and outlives the fixture, so a lambda
    // still joined would write into a destroyed set when a later test catches a fish.
    void TearDown() override {
        Fish::OnCaught.LeaveFunction(this);
        GameStartFixture::TearDown();
    }
    // Being a set, it tells which kinds were caught, not how many fish: two catches of one kind
    // leave one entry.
    std::set<std::string> caught;
};

}  // namespace

TEST_F(Level1, HoldsASchoolOfThreeDistinctKindsOneOfThemBeyondTheStartingPower) {
    Testing::LogCapture log;
    Start();
    EXPECT_FALSE(log.Contains("[error]")) << log.All().substr(0, 2000);
    Boat* boat = engine->FindFirstObjectOfType<Boat>();
    Fishermen* crew = engine->FindFirstObjectOfType<Fishermen>();
    ASSERT_TRUE(boat && crew && PlayerBoatController::Instance());
    EXPECT_EQ(crew->CrewSize(), 1);
    EXPECT_EQ(boat->FishContainers().size(), 2u);  // one authored, one grown from the template

    std::vector<Fish*> fish = engine->FindObjectsOfType<Fish>();
    EXPECT_GE(fish.size(), 30u);
    // Collects addresses, so fish that share one FishData count once; 30 or more fish must reduce
    // to exactly three entries.
    std::set<const FishData*> kinds;
    for (Fish* f : fish) {
        // Fatal on null, because the loops below dereference every collected pointer.
        ASSERT_NE(f->FishData(), nullptr);
        kinds.insert(f->FishData());
    }
    ASSERT_EQ(kinds.size(), 3u);
    int beyondPower = 0;
    for (const FishData* a : kinds) {
        if (a->FishingPowerRequired > crew->FishingPower()) ++beyondPower;
        // Three kinds give six ordered pairs, so each pair is compared twice; one shared value in
        // any of the three fields fails the test.
        for (const FishData* b : kinds) {
            if (a == b) continue;
            EXPECT_NE(a->Resistance, b->Resistance) << a->Name() << " " << b->Name();
            EXPECT_NE(a->CargoSpace, b->CargoSpace) << a->Name() << " " << b->Name();
            EXPECT_NE(a->SellValue, b->SellValue) << a->Name() << " " << b->Name();
        }
    }
    EXPECT_EQ(beyondPower, 1);

    const UpgradeTable* table = LevelManager::UpgradeTable();
    ASSERT_NE(table, nullptr);
    for (const char* name : {"CargoCapacity", "FishingPower", "FishingArea", "BoatSpeed"})
        EXPECT_NE(table->GetUpgradeData(name), nullptr) << name;
}

TEST_F(Level1, StoredUpgradesApplyWhenTheLevelStartsAgain) {
    Start();
    // Copied as plain floats, since the reset below replaces the boat they are read from.
    const float baseRadius = engine->FindFirstObjectOfType<Boat>()->GetData()->FishingRadius;
    const float baseSpeed = engine->FindFirstObjectOfType<Boat>()->GetData()->Speed;
    // A Ref tests false once its object is destroyed, which is how the reload is proved; a raw
    // pointer could not show it.
    Platform::Ref<Boat> before = engine->FindFirstObjectOfType<Boat>();
    for (const char* name : {"CargoCapacity", "FishingPower", "FishingArea", "BoatSpeed"})
        PlayerBoatController::AddUpgradeLevel(name);
    LevelManager::ResetLevel();
    RunUntilLevelWaits();
    EXPECT_FALSE(before) << "the level was not loaded again";
    Boat* boat = engine->FindFirstObjectOfType<Boat>();
    ASSERT_NE(boat, nullptr);
    for (const char* name : {"CargoCapacity", "FishingPower", "FishingArea", "BoatSpeed"})
        EXPECT_EQ(PlayerBoatController::GetUpgradeLevel(name), 1) << name;
    // One cargo level adds one container to the two the level starts with: 2 + 1 = 3.
    EXPECT_EQ(boat->FishContainers().size(), 3u);
    EXPECT_EQ(engine->FindFirstObjectOfType<Fishermen>()->FishingPower(), 2);
    EXPECT_GT(boat->GetData()->FishingRadius, baseRadius);
    EXPECT_GT(boat->GetData()->Speed, baseSpeed);
}

TEST_F(Level1, ChasingTheNearestFishCatchesItButTheStrongKindWaitsForPower) {
    Start();
    LevelManager::PauseGame(false);
    Boat* boat = engine->FindFirstObjectOfType<Boat>();
    Fishermen* crew = engine->FindFirstObjectOfType<Fishermen>();
    ASSERT_TRUE(boat && crew);
    // Each frame the joystick points at the nearest free fish the crew can work on.
    ChaseFishUntil([&] { return !caught.empty(); });
    // Fatal if nothing was caught, as the checks on the hold below would then mean nothing.
    ASSERT_FALSE(caught.empty());
    EXPECT_EQ(caught.count("Swordfish"), 0u);
    Frames(60);  // the flight into the hold
    EXPECT_GT(boat->FishContainers()[0]->FishSlotCount(), 0);
    for (Fish* f : engine->FindObjectsOfType<Fish>()) {
        if (f->FishData()->Name() != "Swordfish") continue;
        // Full resistance is stricter than not being caught: it shows the crew has not even begun
        // to wear this kind down.
        EXPECT_EQ(f->CurrentResistance(), f->FishData()->Resistance) << f->GetSceneObject()->Name();
    }
}

// A stored upgrade level far past the table (a damaged store) must neither overflow the capacity
// it multiplies into nor tow thousands of containers: the chain stops at the most it holds.
TEST_F(Level1, AHugeStoredCargoUpgradeTowsNoMoreThanTheChainHolds) {
    // Written before Start so that the level finds it while loading; the key is the level's name
    // followed by the upgrade's name.
    Platform::Preferences::SetInt("Level1CargoCapacity", INT_MAX);
    Testing::LogCapture log;
    Start();
    Boat* boat = engine->FindFirstObjectOfType<Boat>();
    ASSERT_NE(boat, nullptr);
    // The count is cut to the limit, while the message below still reports 2147483647, which is
    // INT_MAX: the capacity stopped there instead of wrapping to a negative number.
    EXPECT_EQ(boat->FishContainers().size(), static_cast<size_t>(BoatData::kMaxCargoCapacity));
    EXPECT_TRUE(log.Contains("cargo capacity 2147483647 is above the most a chain holds, 100"))
        << log.All().substr(0, 2000);
}
