#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "boat/Boat.h"
#include "boat/PlayerBoatController.h"
#include "economy/Collectable.h"
#include "economy/CurrencyManager.h"
#include "economy/FishStall.h"
#include "economy/IdleFishStall.h"
#include "economy/UpgradeScreen.h"
#include "fishing/FishContainer.h"
#include "flow/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "support/PhysicsFixture.h"

using namespace Corvale::Brinholt;
using Platform::SceneObject;
using Platform::Time;
using Platform::Transform;
using Platform::Vector3;

namespace {

// The test shore (tests/assets/scenes/EconomyShore.json) through the real frame loop with physics:
// the boat is placed by hand and the circles notice it in the next physics step.
class Shore : public Testing::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        CurrencyManager::OnCurrencyUpdate.JoinFunction(this, [this](int from, int to) {
            payments.push_back({Time::GameTime(), to - from});
            events.push_back("currency " + std::to_string(from) + "->" + std::to_string(to));
        });
        FishStall::OnFishSold.JoinFunction(this, [this](Transform* fish) {
            departures.push_back({Time::GameTime(), fish->GetSceneObject()->Name()});
        });
        FishStall::OnTransactionEnd.JoinFunction(this, [this] { ends.push_back(Time::GameTime()); });
        PlayerBoatController::OnConfirmFishStall.JoinFunction(
            this, [this](FishStall* s, std::vector<Transform*> list) {
                confirmations.push_back({s->Name(), list.size()});
                confirmedAt = Time::GameTime();
            });
        IdleFishStall::OnMustCollectFish.JoinFunction(this,
                                                      [this](SceneObject* f) { collected.push_back(f); });
        CoinUI::Collectable::OnCollectableCollected.JoinFunction(this, [this](int value, Vector3 at) {
            coins.push_back({value, at});
        });
        UpgradeScreen::OnUpgradeBought.JoinFunction(this, [this] { events.push_back("bought"); });
        ASSERT_TRUE(engine->LoadSceneImmediately("EconomyShore"));
        Frames(1);
        boat = engine->FindFirstObjectOfType<Boat>();
        ASSERT_TRUE(boat && boat->FishContainers().size() == 2u);
        payments.clear();
        events.clear();
    }
    void TearDown() override {
        CurrencyManager::OnCurrencyUpdate.LeaveFunction(this);
        FishStall::OnFishSold.LeaveFunction(this);
        FishStall::OnTransactionEnd.LeaveFunction(this);
        PlayerBoatController::OnConfirmFishStall.LeaveFunction(this);
        IdleFishStall::OnMustCollectFish.LeaveFunction(this);
        CoinUI::Collectable::OnCollectableCollected.LeaveFunction(this);
        UpgradeScreen::OnUpgradeBought.LeaveFunction(this);
        engine->NotifyQuit();
        PhysicsFixture::TearDown();
    }
    // Teleports the boat with its towed chain (the joints would pull a boat moved alone back) and
    // runs until the circles have seen it.
    void Place(float x, float z) {
        const Vector3 delta = Vector3(x, 0, z) - boat->GetTransform()->Position();
        boat->GetComponent<Platform::RigidBody>()->SetVelocity(Vector3::Zero());
        boat->GetTransform()->SetPosition(boat->GetTransform()->Position() + delta);
        for (auto& c : boat->FishContainers()) {
            Transform* t = c->GetTransform();
            t->SetPosition(t->Position() + delta);
        }
        Steps(1);
    }
    // The three waiting fish worth 2, 3 and 5 go into the cargo, as an idle stall hands fish over.
    void LoadCargo() {
        for (const char* name : {"Two", "Three", "Five"})
            boat->HandleFishCollect(
                engine->FindObject("Catch")->GetTransform()->Find(name)->GetSceneObject());
        Frames(40);  // the flights into the holds are over
        ASSERT_EQ(boat->GetFishList().size(), 3u);
    }
    int UsedSlots() const {
        int n = 0;
        for (auto& c : boat->FishContainers()) n += c->FishSlotCount();
        return n;
    }
    FishStall* StallNamed(const std::string& name) {
        return engine->FindObject(name)->GetComponent<FishStall>();
    }

    Boat* boat = nullptr;
    std::vector<std::pair<float, int>> payments;  // (game time, change)
    std::vector<std::pair<float, std::string>> departures;
    std::vector<float> ends;
    std::vector<std::pair<std::string, size_t>> confirmations;
    float confirmedAt = -1.0f;
    std::vector<SceneObject*> collected;
    std::vector<std::pair<int, Vector3>> coins;
    std::vector<std::string> events;
};

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

TEST_F(Shore, ThreeFishLeaveAFifthOfASecondApartAndEachPaysHalfASecondAfterItLeft) {
    LoadCargo();
    Testing::LogCapture log;
    Place(0, 60);
    ASSERT_EQ(confirmations, (std::vector<std::pair<std::string, size_t>>{{"Stall", 3}}));
    EXPECT_TRUE(PlayerBoatController::IsSellingFish());
    Frames(90);
    // Oldest first, the first in the frame of the confirmation; each wait ends at the first frame
    // after it has elapsed.
    ASSERT_EQ(departures.size(), 3u);
    const std::vector<std::string> order = {"Two", "Three", "Five"};
    EXPECT_EQ(departures[0].first, confirmedAt);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(departures[k].second, order[k]);
        EXPECT_TRUE(log.Contains(order[k]));
        if (k == 0) continue;
        const float pause = departures[k].first - departures[k - 1].first;
        EXPECT_GE(pause, 0.2f - 1e-4f) << k;
        EXPECT_LE(pause, 0.2f + kFrame + 1e-4f) << k;
    }
    ASSERT_EQ(payments.size(), 3u);
    const int values[] = {2, 3, 5};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(payments[k].second, values[k]);
        EXPECT_NEAR(payments[k].first - departures[k].first, 0.5f, 2 * kFrame + 1e-4f) << k;
    }
    // The run ends after its third pause, before the last fish has paid.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_GE(ends[0] - departures[2].first, 0.2f - 1e-4f);
    EXPECT_LE(ends[0] - departures[2].first, 0.2f + kFrame + 1e-4f);
    EXPECT_LT(ends[0], payments[2].first);
    EXPECT_EQ(CurrencyManager::Currency(), 10);
    EXPECT_FALSE(PlayerBoatController::IsSellingFish());
    EXPECT_EQ(UsedSlots(), 0);
    EXPECT_EQ(boat->FishContainers()[0]->LabelText(), "0/2");
    EXPECT_TRUE(boat->GetFishList().empty());
    EXPECT_EQ(engine->FindObject("Catch")->GetTransform()->Children().size(), 0u);  // sold fish are gone
}

// "Inner Stall" sits inside "Other Stall"'s wide circle: leaving during a sale stops the selling stall
// after the pause under way, and also arms the other stall, whose next run then sells nothing.
TEST_F(Shore, EmptyCargoLeavingMidSaleAndAStopArmedAtAnotherStall) {
    Place(50, 0);  // into Other's circle with nothing aboard
    EXPECT_EQ(confirmations, (std::vector<std::pair<std::string, size_t>>{{"Other Stall", 0}}));
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_FALSE(PlayerBoatController::IsSellingFish());
    EXPECT_TRUE(payments.empty());

    LoadCargo();
    Place(60, 0);  // into Inner's circle too: Inner sells
    ASSERT_EQ(confirmations.size(), 2u);
    EXPECT_EQ(confirmations[1], std::make_pair(std::string("Inner Stall"), size_t{3}));
    ASSERT_EQ(departures.size(), 1u);
    Place(0, 0);  // out of both before the second departure
    EXPECT_TRUE(StallNamed("Inner Stall")->MustStop());
    EXPECT_TRUE(StallNamed("Other Stall")->MustStop());
    Frames(60);
    EXPECT_EQ(departures.size(), 1u);
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_EQ(payments, (std::vector<std::pair<float, int>>{{payments.at(0).first, 2}}));
    EXPECT_FALSE(StallNamed("Inner Stall")->MustStop());
    EXPECT_EQ(boat->GetFishList().size(), 2u);
    EXPECT_EQ(UsedSlots(), 2);

    Place(50, 0);  // Other's armed stop: the run ends at once and clears it
    EXPECT_EQ(confirmations.size(), 3u);
    EXPECT_EQ(ends.size(), 3u);
    EXPECT_FALSE(StallNamed("Other Stall")->MustStop());
    Frames(30);
    EXPECT_EQ(departures.size(), 1u);
    EXPECT_EQ(boat->GetFishList().size(), 2u);

    Place(0, 0);  // leaving while not selling arms nothing
    EXPECT_FALSE(StallNamed("Other Stall")->MustStop());
    Place(50, 0);
    Frames(60);
    EXPECT_EQ(departures.size(), 3u);
    EXPECT_EQ(CurrencyManager::Currency(), 10);
    EXPECT_TRUE(boat->GetFishList().empty());
}

TEST_F(Shore, AnIdleStallProducesUpToItsCapOnlyWhileUnpausedAndHandsOverNewestFirst) {
    IdleFishStall* stall = engine->FindFirstObjectOfType<IdleFishStall>();
    ASSERT_TRUE(LevelManager::GameIsPaused());
    Frames(120);
    EXPECT_TRUE(stall->FishList().empty());
    EXPECT_EQ(stall->FishTimer(), 0.0f);

    LevelManager::PauseGame(false);
    Frames(60 * 3);  // 0.5 s interval (strictly more): 3 would fit five times, the cap is 3
    ASSERT_EQ(stall->FishList().size(), 3u);
    EXPECT_LE(stall->FishTimer(), 0.5f);
    std::vector<SceneObject*> waiting;
    for (auto& f : stall->FishList()) {
        waiting.push_back(f.Get());
        EXPECT_EQ(f->GetTransform()->Parent()->GetSceneObject()->Name(), "Spawn");
        EXPECT_EQ(f->GetTransform()->LocalPosition(), Vector3::Zero());
    }

    // Room for four: all three come over, newest first, each marked caught, a quarter second apart.
    LevelManager::PauseGame(true);  // nothing new meanwhile
    Place(-60, 0);
    Frames(60);
    ASSERT_EQ(collected, (std::vector<SceneObject*>{waiting[2], waiting[1], waiting[0]}));
    for (SceneObject* f : waiting)
        EXPECT_TRUE(f->GetComponentInChildren<Platform::Animator>(true)->GetBool("IsCatched"));
    EXPECT_TRUE(stall->FishList().empty());
    EXPECT_EQ(UsedSlots(), 3);

    // The hand-over ended by itself: fish made while the boat stays are not sent until it comes back.
    LevelManager::PauseGame(false);
    Frames(60 * 2);
    EXPECT_EQ(stall->FishList().size(), 3u);
    EXPECT_EQ(collected.size(), 3u);
    Place(0, 0);
    Place(-60, 0);
    Frames(60);
    // One slot left: one fish, then the full cargo stops the hand-over.
    EXPECT_EQ(collected.size(), 4u);
    EXPECT_EQ(UsedSlots(), 4);
    EXPECT_FALSE(PlayerBoatController::HasCargoSpace());
    EXPECT_GE(stall->FishList().size(), 2u);
}

TEST_F(Shore, ACoinTouchedTwiceIsCollectedOnceAndGoesWithItsEffect) {
    SceneObject* coin = engine->FindObject("Coin");
    Platform::Ref<SceneObject> sparkle = coin->GetTransform()->Find("Sparkle")->GetSceneObject();
    Place(0, -60);
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0].first, 5);
    EXPECT_EQ(coins[0].second, Vector3(0, 0, -60));
    ASSERT_TRUE(sparkle);
    EXPECT_TRUE(sparkle->ActiveSelf());
    EXPECT_EQ(sparkle->GetTransform()->Parent(), nullptr);
    Place(0, -50);
    Place(0, -60);
    EXPECT_EQ(coins.size(), 1u);
    EXPECT_EQ(CurrencyManager::Currency(), 0);  // a coin only shows its value
    Frames(40);
    EXPECT_EQ(engine->FindObject("Coin"), nullptr);
    EXPECT_FALSE(sparkle);
}

namespace {

struct RowTexts {
    std::string title, description, button, greyed;
    bool active, inactive;
    bool operator==(const RowTexts&) const = default;
};
void PrintTo(const RowTexts& r, std::ostream* os) {
    *os << "{" << r.title << " | " << r.description << " | " << r.button << " | " << r.greyed << " | "
        << r.active << r.inactive << "}";
}

RowTexts Read(const UpgradeScreen::UpgradeUI& row) {
    return {row.TitleText->Text(),
            row.DescriptionText->Text(),
            row.ButtonText->Text(),
            row.ButtonTextInactive->Text(),
            row.BuyButton->GetSceneObject()->ActiveSelf(),
            row.BuyButtonInactive->ActiveSelf()};
}

}  // namespace

TEST_F(Shore, UpgradeRowsShowLevelsAttributesPricesAndMaxAndBuyThroughTheirButtons) {
    UpgradeScreen* screen = engine->FindFirstObjectOfType<UpgradeScreen>();
    ASSERT_TRUE(screen && screen->Rows().size() == 2u);
    const auto& hull = screen->Rows()[0];
    const auto& fraction = screen->Rows()[1];
    Place(-60, 60);  // into the workshop's circle: the screen is shown and refreshed

    struct Case {
        int currency;
        RowTexts hull, fraction;
    };
    // Level 0 of both: three levels 0/50/120 for the hull; 1.5 -> 10 at 12.9 for the fraction.
    const Case cases[] = {
        {49,
         {"Level 0", "from 1 to 2", "BUY 50", "BUY 50", false, true},
         {"Level 0", "from 1.5 to 10", "BUY 12.9", "BUY 12.9", true, false}},
        {50,
         {"Level 0", "from 1 to 2", "BUY 50", "BUY 50", true, false},
         {"Level 0", "from 1.5 to 10", "BUY 12.9", "BUY 12.9", true, false}},
        {12,
         {"Level 0", "from 1 to 2", "BUY 50", "BUY 50", false, true},
         {"Level 0", "from 1.5 to 10", "BUY 12.9", "BUY 12.9", false, true}},
        {13,
         {"Level 0", "from 1 to 2", "BUY 50", "BUY 50", false, true},
         {"Level 0", "from 1.5 to 10", "BUY 12.9", "BUY 12.9", true, false}},
    };
    for (const Case& c : cases) {
        CurrencyManager::SetCurrency(c.currency);
        screen->Show();
        EXPECT_EQ(Read(hull), c.hull) << c.currency;
        EXPECT_EQ(Read(fraction), c.fraction) << c.currency;
    }

    // 12.9 is not affordable with 12 (the click is tested again, and refused with a warning) and
    // takes 12 of 13.
    Testing::LogCapture log;
    CurrencyManager::SetCurrency(12);
    screen->BuyButtonClick("EconomyFraction");
    EXPECT_EQ(PlayerBoatController::GetUpgradeLevel("EconomyFraction"), 0);
    EXPECT_EQ(CurrencyManager::Currency(), 12);
    EXPECT_TRUE(log.Contains("\"EconomyFraction\" level 1 costs 12.9, the player has 12, nothing bought"))
        << log.All();
    CurrencyManager::SetCurrency(13);
    fraction.BuyButton->Click();
    EXPECT_EQ(CurrencyManager::Currency(), 1);
    EXPECT_EQ(PlayerBoatController::GetUpgradeLevel("EconomyFraction"), 1);
    // Level 1 of two authored: the formula's level 2 (attribute 2, cost 2) is still to buy.
    EXPECT_EQ(Read(fraction), (RowTexts{"Level 1", "from 10 to 2", "BUY 2", "BUY 2", false, true}));

    // At exactly the price: the amount falls to 0 before the purchase is announced.
    CurrencyManager::SetCurrency(50);
    screen->Show();
    events.clear();
    hull.BuyButton->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"currency 50->0", "bought"}));
    EXPECT_EQ(Read(hull), (RowTexts{"Level 1", "from 2 to 3", "BUY 120", "BUY 120", false, true}));
    CurrencyManager::SetCurrency(120);
    screen->BuyButtonClick("EconomyHull");
    // From the last authored level the formula's price: 4 x 3.
    EXPECT_EQ(Read(hull), (RowTexts{"Level 2", "from 3 to 4.5", "BUY 12", "BUY 12", false, true}));
    CurrencyManager::SetCurrency(12);
    screen->Show();
    EXPECT_TRUE(Read(hull).active);
    screen->BuyButtonClick("EconomyHull");
    EXPECT_EQ(CurrencyManager::Currency(), 0);
    EXPECT_EQ(Read(hull), (RowTexts{"Level 3", "from 4.5 to 6", "BUY MAX", "BUY MAX", false, true}));
    // Past the maximum a direct call buys nothing, spends nothing and says so.
    CurrencyManager::SetCurrency(1000);
    events.clear();
    screen->BuyButtonClick("EconomyHull");
    EXPECT_EQ(PlayerBoatController::GetUpgradeLevel("EconomyHull"), 3);
    EXPECT_EQ(CurrencyManager::Currency(), 1000);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.Contains("\"EconomyHull\" is at its last level (3), nothing bought")) << log.All();
    screen->Show();
    EXPECT_EQ(Read(hull).button, "BUY MAX");
    EXPECT_FALSE(Read(hull).active);

    // Leaving the circle hides the rows; the placeholders survive every refresh.
    Place(0, 0);
    EXPECT_FALSE(engine->FindObject("Shop")
                     ->GetTransform()
                     ->Find("Screen/EconomyHull")
                     ->GetSceneObject()
                     ->ActiveSelf());
    EXPECT_EQ(hull.OriginalButtonText, "BUY #");
}

TEST_F(Shore, AnUpgradeRowNamingAKindTheTableLacksRefusesTheScene) {
    Testing::LogCapture log;
    EXPECT_FALSE(engine->LoadSceneImmediately("EconomyBadRow"));
    std::vector<std::string> errors;
    for (auto& [level, line] : log.lines)
        if (level == Platform::LogLevel::Error) errors.push_back(line);
    ASSERT_EQ(errors.size(), 1u) << log.All();
    for (const char* part :
         {"EconomyBadRow.json", "Shop/Screen", "upgradeUIs[1].UpgradeName", "\"Hull\"", "EconomyUpgrades"})
        EXPECT_NE(errors[0].find(part), std::string::npos) << part << " in " << errors[0];
    EXPECT_EQ(engine->ActiveScene()->Name(), "EconomyShore");  // the running shore is left alone
}
