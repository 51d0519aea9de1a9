#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boat/Boat.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "support/InputFixture.h"

using namespace Corvale::Brinholt;
using Strings = std::vector<std::string>;

namespace {

// The player's boat towing two 2-slot containers (tests/assets/scenes/EconomyCargo.json).
class KeptCatch : public Testing::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        physics = std::make_unique<Platform::PhysicsWorld>(*engine);
    }
    void TearDown() override {
        physics.reset();
        InputFixture::TearDown();
    }
    Boat* Load() {
        EXPECT_TRUE(engine->LoadSceneImmediately("EconomyCargo"));
        Frames(1);
        Boat* boat = engine->FindFirstObjectOfType<Boat>();
        EXPECT_TRUE(boat && boat->FishContainers().size() == 2u);
        return boat;
    }
    // A fish handed to the boat as an idle stall hands one over; lands after its flight.
    void Hand(Boat* boat, const char* cargoTemplate) {
        Platform::SceneObject* fish =
            engine->Instantiate(Platform::Assets::LoadTemplate(cargoTemplate), {0, 3, 5}, {});
        boat->HandleFishCollect(fish);
    }
    struct Hold {
        Strings kinds;
        int slots, fish, children;
        std::string label;
        bool operator==(const Hold&) const = default;
    };
    static std::vector<Hold> Holds(Boat* boat) {
        std::vector<Hold> out;
        for (auto& ref : boat->FishContainers()) {
            FishContainer* c = ref.Get();
            out.push_back({c->CargoKinds(), c->FishSlotCount(), c->FishCount(),
                           static_cast<int>(c->GetFishList().size()), c->LabelText()});
        }
        return out;
    }
    std::unique_ptr<Platform::PhysicsWorld> physics;
};

}  // namespace

TEST_F(KeptCatch, TheCatchInTheContainersComesBackAfterARestartAndASaleIsRemembered) {
    Boat* boat = Load();
    Hand(boat, "EconomyCargoSmall");
    Hand(boat, "EconomyCargoSmall");
    Hand(boat, "EconomyCargoBig");  // the first container is full: into the second
    Frames(30);
    const std::vector<Hold> before = Holds(boat);
    ASSERT_EQ(before, (std::vector<Hold>{{{"EconomyKeptSmall", "EconomyKeptSmall"}, 2, 2, 2, "2/2"},
                                         {{"EconomyKeptBig"}, 2, 1, 1, "2/2"}}));

    boat = Load();  // a restart: the store is all that is left
    EXPECT_EQ(Holds(boat), before);
    EXPECT_EQ(boat->SpaceInCargo(), 0);
    // The rebuilt fish are real cargo: a sale of one lowers the counts and is kept.
    Platform::Transform* sold = boat->FishContainers()[0]->GetFishList()[0];
    ASSERT_NE(sold->GetSceneObject()->GetComponent<Fish>(), nullptr);
    EXPECT_EQ(sold->GetSceneObject()->GetComponent<Fish>()->CargoSpace(), 1);
    boat->FishContainers()[0]->HandleFishSold(sold);
    Frames(1);
    // Still flying to the stall, unpaid: a restart now would find it aboard.
    EXPECT_EQ(Platform::Preferences::GetString(
                  "EconomyCargo" + SceneObjectExtensions::GetUniqueID(boat->GetSceneObject()) + "_Cargo0"),
              "EconomyKeptSmall,EconomyKeptSmall");
    boat->FishContainers()[0]->HandleFishDelivered(sold);
    engine->Destroy(sold->GetSceneObject());
    Frames(1);

    boat = Load();
    EXPECT_EQ(Holds(boat), (std::vector<Hold>{{{"EconomyKeptSmall"}, 1, 1, 1, "1/2"},
                                              {{"EconomyKeptBig"}, 2, 1, 1, "2/2"}}));
}

TEST_F(KeptCatch, ADamagedStoredCatchKeepsWhatItCanAndNeverOverfillsAHold) {
    Boat* boat = Load();
    // The first container's entry: an unknown kind, then more fish than its two slots take (a hold
    // takes fish until its used slots equal its capacity, as in a live catch).
    Platform::Preferences::SetString(
        "EconomyCargo" + SceneObjectExtensions::GetUniqueID(boat->GetSceneObject()) + "_Cargo0",
        "Nonsense,EconomyKeptSmall,EconomyKeptSmall,EconomyKeptSmall,EconomyKeptBig");
    Testing::LogCapture log;
    boat = Load();
    EXPECT_EQ(Holds(boat)[0], (Hold{{"EconomyKeptSmall", "EconomyKeptSmall"}, 2, 2, 2, "2/2"})) << log.All();
    EXPECT_TRUE(log.Contains("\"Nonsense\" is not a fish kind")) << log.All();
    EXPECT_TRUE(log.Contains("more than the hold takes")) << log.All();
    EXPECT_EQ(Holds(boat)[1].fish, 0);
}

TEST_F(KeptCatch, TheSailFillsWithTheBoatsSpeed) {
    Boat* boat = Load();
    auto* sail = engine->FindFirstObjectOfType<Platform::MeshRenderer>();
    ASSERT_TRUE(sail && sail->BlendShapeCount() >= 1);
    boat->GetComponent<Platform::RigidBody>()->SetVelocity({0, 0, boat->GetData()->Speed * 0.5f});
    Frames(1);
    EXPECT_NEAR(sail->GetBlendShapeWeight(0), 50.0f, 1.0f);
}
