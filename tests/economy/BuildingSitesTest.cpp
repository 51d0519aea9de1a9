#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "boat/PlayerBoatController.h"
#include "economy/Building.h"
#include "economy/BuildingBuyer.h"
#include "economy/CurrencyManager.h"
#include "economy/CutsceneEvents.h"
#include "fishing/Fishermen.h"
#include "flow/LevelManager.h"
#include "flow/SaveSystem.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/TextLabel.h"
#include "support/InputFixture.h"

using namespace Corvale::Brinholt;
using Platform::Preferences;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

// Two chained sites and the player's boat (tests/assets/scenes/EconomySites.json), on the real frame
// loop with a physics world; the boat is moved into a site's trigger by setting its position.
class BuildingSites : public Testing::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        physics = std::make_unique<Platform::PhysicsWorld>(*engine);
        BuildingBuyer::OnLoseCurrency.JoinFunction(this, [this] {
            tickTimes.push_back(Platform::Time::GameTime());
            labels.push_back(Label("SiteA/Buyer/Price"));
        });
    }
    void TearDown() override {
        BuildingBuyer::OnLoseCurrency.LeaveFunction(this);
        physics.reset();
        InputFixture::TearDown();
    }
    void Load() {
        ASSERT_TRUE(engine->LoadSceneImmediately("EconomySites"));
        Frames(1);
    }
    bool Active(const std::string& path) const {
        SceneObject* o = ObjectAt(path);
        return o && o->ActiveInHierarchy();
    }
    std::string Label(const std::string& path) const {
        return ObjectAt(path)->GetComponent<Platform::TextLabel>()->text;
    }
    BuildingBuyer* Site(const std::string& path) const {
        return ObjectAt(path)->GetComponent<BuildingBuyer>();
    }
    Fishermen* Crew() const { return engine->FindFirstObjectOfType<Fishermen>(); }
    void MoveBoatTo(Vector3 p) { ObjectAt("Boat")->GetTransform()->SetPosition(p); }
    // Runs frames until `done` holds, at most `seconds` of game time; false when it never did.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // Loads the scene, pays SiteA down to 0 and lets its wave build it and its cutscene end.
    void BuyA() {
        Load();
        MoveBoatTo({20, 0, 0});
        ASSERT_TRUE(RunUntil([&] { return Site("SiteA/Buyer")->State() == BuildingState::Built; }, 3.0f));
        ASSERT_TRUE(RunUntil([&] { return !ObjectAt("SiteA/Cutscene"); }, 3.0f));
        Frames(1);
    }

    std::unique_ptr<Platform::PhysicsWorld> physics;
    std::vector<float> tickTimes;
    std::vector<std::string> labels;
};

TEST_F(BuildingSites, ThePurchaseSequenceRunsFromTheFirstUnitToTheNewFisherman) {
    Testing::LogCapture log;
    Testing::RaiseCounter mustMove(BuildingBuyer::OnPlayerMustMove);
    Testing::RaiseCounter hasMoved(PlayerBoatController::OnHasMoved);
    Testing::RaiseCounter addFisherman(CutsceneEvents::OnMustAddFisherman);
    Testing::RaiseCounter cutsceneEnd(CutsceneEvents::OnInteractionEnd);
    Testing::RaiseCounter constructed(Building::OnConstructed);
    Testing::RaiseCounter paused(LevelManager::OnPauseGame);
    Load();
    EXPECT_EQ(Label("SiteA/Buyer/Price"), "3");
    EXPECT_FALSE(Active("SiteB"));  // unavailable until A is built
    EXPECT_FALSE(Active("SiteA/Complete"));
    EXPECT_TRUE(Active("SiteA/Incomplete"));
    EXPECT_EQ(Crew()->CrewSize(), 1);

    MoveBoatTo({20, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return mustMove.count == 1; }, 2.0f));
    // One unit per tick, ticks at least 0.25 s apart (and at most a physics step later).
    ASSERT_EQ(tickTimes.size(), 3u);
    for (size_t i = 1; i < tickTimes.size(); ++i) {
        EXPECT_GE(tickTimes[i] - tickTimes[i - 1], 0.25f - 1e-4f);
        EXPECT_LE(tickTimes[i] - tickTimes[i - 1],
                  0.25f + 1.0f / 60.0f + 0.02f + 1e-4f);  // a frame and a step late at most
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(CurrencyManager::Currency(), 7);
    EXPECT_EQ(Preferences::GetInt("Currency"), 7);
    EXPECT_FALSE(Active("SiteA/Buyer/Circle"));
    EXPECT_FALSE(Active("SiteA/Incomplete"));
    EXPECT_TRUE(Active("SiteA/Wave"));
    EXPECT_EQ(Site("SiteA/Buyer")->State(), BuildingState::Available);  // until the wave calls

    // The wave calls CallIsland half a second in, while the boat is still on its way.
    ASSERT_TRUE(RunUntil([&] { return Active("SiteA/Complete"); }, 1.0f));
    EXPECT_EQ(hasMoved.count, 0);
    EXPECT_EQ(Site("SiteA/Buyer")->State(), BuildingState::Built);
    EXPECT_TRUE(Active("SiteA/Bought"));
    EXPECT_TRUE(Active("SiteB"));
    EXPECT_TRUE(Active("SiteB/Incomplete"));
    EXPECT_EQ(Site("SiteB")->State(), BuildingState::Available);
    EXPECT_EQ(paused.count, 1);  // the cutscene pauses the level
    EXPECT_TRUE(Active("SiteA/Cutscene"));
    EXPECT_TRUE(log.Contains("Flagdoes not have Initializing trigger"));
    EXPECT_EQ(constructed.count, 1);  // the house had been enabled before the site hid it

    ASSERT_TRUE(RunUntil([&] { return hasMoved.count == 1; }, 1.0f));
    EXPECT_TRUE(Active("SiteA/Buyer/Circle"));
    EXPECT_LT(
        (ObjectAt("Boat")->GetTransform()->Position() - ObjectAt("SiteA/View")->GetTransform()->Position())
            .Magnitude(),
        1e-3f);
    // 0.6 s after the house was shown (the boat has arrived by then) it moved its new fisherman's
    // path end onto the next vacant crew slot.
    Frames(9);
    EXPECT_LT((ObjectAt("SiteA/Cutscene/Seat")->GetTransform()->Position() -
               ObjectAt("Boat/Crew/Slots/Slot 1")->GetTransform()->Position())
                  .Magnitude(),
              1e-3f);

    ASSERT_TRUE(RunUntil([&] { return !ObjectAt("SiteA/Cutscene"); }, 2.0f));
    EXPECT_EQ(addFisherman.count, 1);
    EXPECT_EQ(cutsceneEnd.count, 1);
    EXPECT_EQ(Crew()->CrewSize(), 2);
    EXPECT_FALSE(LevelManager::GameIsPaused());
    EXPECT_EQ(mustMove.count, 1);
    EXPECT_EQ(CurrencyManager::Currency(), 7);
}

TEST_F(BuildingSites, PaymentPausesWhenTheBoatLeavesAndGoesOnFromThereAfterARestart) {
    Load();
    MoveBoatTo({20, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return tickTimes.size() == 1; }, 1.0f));
    MoveBoatTo({0, 0, 0});
    Frames(90);
    EXPECT_EQ(tickTimes.size(), 1u);
    EXPECT_EQ(Label("SiteA/Buyer/Price"), "2");
    MoveBoatTo({20, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return tickTimes.size() == 2; }, 1.0f));
    MoveBoatTo({0, 0, 0});
    Frames(2);

    Load();  // a restart: the store is all that is left
    EXPECT_EQ(Label("SiteA/Buyer/Price"), "1");
    EXPECT_EQ(CurrencyManager::Currency(), 8);
    tickTimes.clear();
    labels.clear();
    MoveBoatTo({20, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return Active("SiteA/Wave"); }, 1.0f));
    EXPECT_EQ(labels, (std::vector<std::string>{"0"}));
    EXPECT_EQ(CurrencyManager::Currency(), 7);
}

TEST_F(BuildingSites, NoCurrencyNoPayment) {
    Preferences::SetInt("Currency", 0);
    Load();
    MoveBoatTo({20, 0, 0});
    Frames(60);
    EXPECT_TRUE(tickTimes.empty());
    EXPECT_EQ(Label("SiteA/Buyer/Price"), "3");
}

// Paid in full but left before the wave raised the building: the payment is kept, and the purchase
// finishes (no second payment) when the boat comes back.
TEST_F(BuildingSites, ASitePaidInFullBeforeARestartFinishesItsPurchaseWithoutAskingAgain) {
    Testing::RaiseCounter mustMove(BuildingBuyer::OnPlayerMustMove);
    Load();
    MoveBoatTo({20, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return mustMove.count == 1; }, 2.0f));
    Load();
    EXPECT_EQ(Label("SiteA/Buyer/Price"), "0");
    EXPECT_EQ(Site("SiteA/Buyer")->State(), BuildingState::Available);
    EXPECT_TRUE(Active("SiteA/Incomplete"));
    EXPECT_FALSE(Active("SiteA/Complete"));
    EXPECT_FALSE(Active("SiteB"));
    EXPECT_EQ(CurrencyManager::Currency(), 7);
    tickTimes.clear();
    MoveBoatTo({20, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return Site("SiteA/Buyer")->State() == BuildingState::Built; }, 2.0f));
    EXPECT_EQ(mustMove.count, 2);
    EXPECT_TRUE(tickTimes.empty());
    EXPECT_EQ(CurrencyManager::Currency(), 7);
    EXPECT_TRUE(Active("SiteB"));
}

TEST_F(BuildingSites, ABuiltSiteComesBackBuiltAndOnlyAShownAgainBuildingAnnouncesItself) {
    BuyA();
    Testing::RaiseCounter constructed(Building::OnConstructed);
    Testing::RaiseCounter siteEnd(BuildingBuyer::OnInteractionEnd);
    Load();
    EXPECT_TRUE(Active("SiteA/Complete"));
    EXPECT_FALSE(Active("SiteA/Incomplete"));
    EXPECT_TRUE(Active("SiteA/Bought"));  // OnBuildingBought replayed during creation
    EXPECT_FALSE(Active("SiteA/Cutscene"));
    EXPECT_EQ(Label("SiteA/Buyer/Price"), "0");
    EXPECT_EQ(Crew()->CrewSize(), 2);
    EXPECT_EQ(constructed.count, 0);
    Site("SiteA/Buyer")->UnlockBuilding();  // built: nothing happens
    EXPECT_EQ(Site("SiteA/Buyer")->State(), BuildingState::Built);
    EXPECT_TRUE(Active("SiteA/Complete"));
    EXPECT_FALSE(Active("SiteA/Incomplete"));

    // SiteB's finished building is first enabled by CallIsland: no announcement; no cutscene.
    EXPECT_TRUE(Active("SiteB"));
    EXPECT_EQ(Label("SiteB/Price"), "5");
    MoveBoatTo({40, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return Active("SiteB/Complete"); }, 3.0f));
    EXPECT_EQ(constructed.count, 0);
    EXPECT_EQ(siteEnd.count, 1);
    EXPECT_EQ(CurrencyManager::Currency(), 2);

    // Hidden and shown again, it does announce itself.
    ObjectAt("SiteB/Complete")->SetActive(false);
    ObjectAt("SiteB/Complete")->SetActive(true);
    EXPECT_EQ(constructed.count, 1);
}

// Stored values no sound run writes read as sound ones, with one warning each, and the store then
// holds the sound value.
TEST_F(BuildingSites, DamagedStoredValuesReadAsSoundOnesAndAreNotWrittenBack) {
    Load();
    const std::string id = SceneObjectExtensions::GetUniqueID(ObjectAt("SiteA/Buyer"));
    const std::string costKey = "EconomySites" + id + BuildingBuyer::kCostSuffix;
    const std::string stateKey = "EconomySites" + id;
    struct Case {
        const char* what;
        void (*write)(const std::string& costKey, const std::string& stateKey);
        int currency;
        std::string label;
    };
    const std::vector<Case> cases = {
        {"negative",
         [](const std::string& c, const std::string& s) {
             Preferences::SetInt("Currency", -5);
             Preferences::SetInt(c, -3);
             Preferences::SetInt(s, -1);
         },
         0, "3"},
        {"huge",
         [](const std::string& c, const std::string& s) {
             Preferences::SetInt("Currency", 2'000'000'000);
             Preferences::SetInt(c, 999);
             Preferences::SetInt(s, 7);
         },
         CurrencyManager::kMaxCurrency, "3"},
        {"text",
         [](const std::string& c, const std::string& s) {
             Preferences::SetString("Currency", "lots");
             Preferences::SetString(c, "x");
             Preferences::SetString(s, "Built");
         },
         10, "3"},
        {"float",
         [](const std::string& c, const std::string&) {
             Preferences::SetFloat("Currency", 3.5f);
             Preferences::SetFloat(c, 1.0f);
         },
         10, "3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Preferences::DeleteAll();
        k.write(costKey, stateKey);
        Testing::LogCapture log;
        Load();
        EXPECT_EQ(CurrencyManager::Currency(), k.currency);
        EXPECT_EQ(Preferences::GetInt("Currency", -1), k.currency);
        EXPECT_EQ(Label("SiteA/Buyer/Price"), k.label);
        EXPECT_EQ(Preferences::GetInt(costKey, -1), 3);
        EXPECT_FALSE(Preferences::HasKey(stateKey));  // a damaged state is removed, not kept
        EXPECT_EQ(Site("SiteA/Buyer")->State(), BuildingState::Available);
        EXPECT_FALSE(Active("SiteA/Complete"));
        int currencyWarnings = 0, priceWarnings = 0;
        for (auto& [level, line] : log.lines) {
            if (level != Platform::LogLevel::Warning) continue;
            currencyWarnings += line.find("\"Currency\"") != std::string::npos ||
                                line.find("'Currency'") != std::string::npos;
            priceWarnings += line.find("_currentCost") != std::string::npos;
        }
        EXPECT_EQ(currencyWarnings, 1) << log.All();
        EXPECT_EQ(priceWarnings, 1) << log.All();
    }

    // Sums never overflow: the amount stays within its bounds.
    CurrencyManager::AddCurrency(INT_MAX);
    EXPECT_EQ(CurrencyManager::Currency(), CurrencyManager::kMaxCurrency);
    CurrencyManager::AddCurrency(INT_MIN);
    EXPECT_EQ(CurrencyManager::Currency(), 0);
    EXPECT_EQ(Preferences::GetInt("Currency", -1), 0);
}

TEST_F(BuildingSites, AChainOfSitesThatLeadsBackRefusesTheFileInOneLine) {
    Testing::LogCapture log;
    EXPECT_FALSE(engine->LoadSceneImmediately("EconomySiteCycle"));
    ASSERT_EQ(log.Count(Platform::LogLevel::Error), 1) << log.All();
    const std::string line = log.All();
    EXPECT_NE(line.find("EconomySiteCycle.json"), std::string::npos) << line;
    EXPECT_NE(line.find("object 'B'"), std::string::npos) << line;
    EXPECT_NE(line.find("field 'nextBuildingToUnlock'"), std::string::npos) << line;
    EXPECT_NE(line.find("B -> C -> B"), std::string::npos) << line;
    EXPECT_TRUE(engine->FindObjectsOfType<BuildingBuyer>(true).empty());
}

}  // namespace
