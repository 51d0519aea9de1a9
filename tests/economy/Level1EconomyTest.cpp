#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "boat/Boat.h"
#include "boat/PlayerBoatController.h"
#include "economy/BuildingBuyer.h"
#include "economy/CurrencyManager.h"
#include "economy/IdleFishStall.h"
#include "economy/UpgradeScreen.h"
#include "economy/UpgradeTable.h"
#include "fishing/FishContainer.h"
#include "fishing/FishData.h"
#include "flow/LevelManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/TextLabel.h"
#include "support/GameStartFixture.h"

using namespace Corvale::Brinholt;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;

namespace {

// The game's own first level: its shore sells, its workshop shows the four rows, the idle stall's
// template works on its own, and every upgrade it sells changes the boat.
class Level1Economy : public Testing::GameStartFixture {
protected:
    Boat* boat = nullptr;
    void Place(Vector3 at) { PlaceBoat(boat, at); }
    Vector3 CircleOf(const std::string& path) {
        return engine->FindObject("Shore")->GetTransform()->Find(path + "/Circle")->Position();
    }
    int UsedSlots() const {
        int n = 0;
        for (auto& c : boat->FishContainers()) n += c->FishSlotCount();
        return n;
    }
};

}  // namespace

TEST_F(Level1Economy, EveryUpgradeOnSaleRaisesItsAttribute) {
    Start();
    const UpgradeTable* table = LevelManager::UpgradeTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->UpgradeData.size(), 4u);
    for (const UpgradeData* kind : table->UpgradeData) {
        // The screen sells levels 1 to N (N authored levels, the last of them by the formula); the
        // boat reads each attribute truncated.
        const int n = static_cast<int>(kind->SpecifiedUpgrades.size());
        for (int level = 1; level <= n; ++level) {
            EXPECT_GT(std::trunc(kind->GetUpgrade(level).Attribute),
                      std::trunc(kind->GetUpgrade(level - 1).Attribute))
                << kind->Name() << " level " << level;
            EXPECT_GT(kind->GetUpgrade(level).Cost, 0.0) << kind->Name() << " level " << level;
        }
    }
}

TEST_F(Level1Economy, TheShoreSellsTheWorkshopShowsFourRowsAndAnIdleStallFeedsTheBoat) {
    Testing::LogCapture log;
    Start();
    EXPECT_FALSE(log.Contains("[error]")) << log.All().substr(0, 2000);
    boat = engine->FindFirstObjectOfType<Boat>();
    ASSERT_TRUE(boat);
    LevelManager::PauseGame(false);
    const int start = CurrencyManager::Currency();

    // Three produced sardines handed to the boat, then sold at the stall.
    const Platform::Template* fishTemplate = Platform::Assets::LoadTemplate("CollectableFish");
    ASSERT_NE(fishTemplate, nullptr);
    for (int i = 0; i < 3; ++i) boat->HandleFishCollect(engine->Instantiate(fishTemplate, {0, 2, 0}, {}));
    Frames(40);
    EXPECT_EQ(UsedSlots(), 3);
    Place(CircleOf("Fish Stall"));
    Frames(90);
    EXPECT_EQ(CurrencyManager::Currency(),
              start + 3 * Platform::Assets::Load<FishData>("Sardine")->SellValue);
    EXPECT_EQ(UsedSlots(), 0);
    EXPECT_FALSE(PlayerBoatController::IsSellingFish());

    // The workshop (it stands once its building site is built): four rows with every placeholder
    // filled in.
    for (BuildingBuyer* site : engine->FindObjectsOfType<BuildingBuyer>(true))
        if (site->GetSceneObject()->Name() == "WorkshopSite") site->CallIsland();
    Place(CircleOf("Boat Workshop"));
    UpgradeScreen* screen = engine->FindFirstObjectOfType<UpgradeScreen>();
    ASSERT_TRUE(screen && screen->Rows().size() == 4u);
    for (const auto& row : screen->Rows()) {
        EXPECT_TRUE(row.TitleText->GetSceneObject()->ActiveInHierarchy()) << row.UpgradeName;
        for (const auto* label : {row.TitleText.Get(), row.DescriptionText.Get(), row.ButtonText.Get()})
            EXPECT_EQ(label->Text().find('#'), std::string::npos) << row.UpgradeName << ": " << label->Text();
    }
    Place({0, 0, 0});
    EXPECT_FALSE(screen->Rows()[0].TitleText->GetSceneObject()->ActiveInHierarchy());

    // The idle stall's template on its own, as a site would show it: it produces, then feeds the boat.
    const Platform::Template* idle = Platform::Assets::LoadTemplate("IdleFishStall");
    ASSERT_NE(idle, nullptr);
    SceneObject* stall = engine->Instantiate(idle, {-30, 0, -30}, {});
    ASSERT_TRUE(stall);
    Frames(60 * 5);
    ASSERT_EQ(stall->GetComponent<IdleFishStall>()->FishList().size(), 1u);
    Place(stall->GetTransform()->Find("Circle")->Position());
    Frames(30);
    EXPECT_TRUE(stall->GetComponent<IdleFishStall>()->FishList().empty());
    EXPECT_EQ(UsedSlots(), 1);
}
