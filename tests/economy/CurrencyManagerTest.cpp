/*
 * Tests the player's money in the scene EconomyCurrency: the starting amount, the value stored
 * under "Currency", the change announcements, the cheat keys and what is left after a scene
 * change. The fixture records each announced from/to pair together with the amount that can be
 * read at that moment. A test that needs a stored amount writes it to Preferences before Load,
 * because the manager picks it up while the scene starts. Starting announces the amount too, so
 * tests interested in later writes clear the records after Load.
 */
#include <utility>
#include <vector>

#include "debug/HackerHelper.h"
#include "economy/CurrencyManager.h"
#include "platform/core/Preferences.h"
#include "support/InputFixture.h"

namespace {

using Corvale::Brinholt::CurrencyManager;
using Platform::InputEvent;
using Platform::Preferences;

class CurrencyTest : public Testing::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        // Joined ahead of any Load, so the announcement made at scene start is recorded as well.
        // The event is shared by all tests and the handler captures this, so TearDown has to leave
        // it.
        CurrencyManager::OnCurrencyUpdate.JoinFunction(this, [this](int from, int to) {
            updates.emplace_back(from, to);
            seenDuringUpdate.push_back(CurrencyManager::Currency());
        });
    }
    void TearDown() override {
        CurrencyManager::OnCurrencyUpdate.LeaveFunction(this);
        InputFixture::TearDown();
    }
    void Load() {
        ASSERT_TRUE(engine->LoadSceneImmediately("EconomyCurrency"));
        Frames(1);
    }
    void Press(const char* key) {
        Frame({InputEvent::KeyDown(key)});
        Frame({InputEvent::KeyUp(key)});
    }
    std::vector<std::pair<int, int>> updates;
    std::vector<int> seenDuringUpdate;
};

TEST_F(CurrencyTest, AFirstRunStartsWithTheAuthoredAmountAndStoresIt) {
    Load();
    ASSERT_EQ(updates, (std::vector<std::pair<int, int>>{{25, 25}}));
    EXPECT_EQ(CurrencyManager::Currency(), 25);
    EXPECT_EQ(Preferences::GetInt("Currency", -1), 25);
}

TEST_F(CurrencyTest, AStoredZeroIsNotMissing) {
    Preferences::SetInt("Currency", 0);
    Load();
    // 25 here would mean that the stored 0 was taken for a missing value.
    EXPECT_EQ(CurrencyManager::Currency(), 0);
    EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(CurrencyTest, EveryWriteIsAnnouncedBeforeItIsStoredAndHandlersSeeTheOldAmount) {
    Load();
    updates.clear();
    seenDuringUpdate.clear();
    CurrencyManager::SetCurrency(7);
    CurrencyManager::SetCurrency(7);
    EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{{25, 7}, {7, 7}}));
    // The first write is announced while 25 can still be read; the second reads 7 and is announced
    // although nothing changes.
    EXPECT_EQ(seenDuringUpdate, (std::vector<int>{25, 7}));
    EXPECT_EQ(Preferences::GetInt("Currency"), 7);
}

TEST_F(CurrencyTest, CheatKeysAddAHundredPerPressOrClearAndOthersChangeNothing) {
    Preferences::SetInt("Currency", 5);
    Load();
    updates.clear();
    Testing::LogCapture log;
    Frame({InputEvent::KeyDown("M")});
    Frames(3);  // held: fires only in the frame it went down
    Frame({InputEvent::KeyUp("M")});
    EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{{5, 105}}));
    EXPECT_TRUE(log.Contains("HackHelper: MoreCurrency"));
    Press("W");
    EXPECT_TRUE(log.Contains("HackHelper: Win"));
    EXPECT_EQ(CurrencyManager::Currency(), 105);
    Press("D");  // two mappings on one key both fire, in order
    // 105 plus 100 for each of the two mappings.
    EXPECT_EQ(CurrencyManager::Currency(), 305);
    Press("L");
    EXPECT_EQ(updates.back(), std::make_pair(305, 0));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Preferences::GetInt("Currency", -1), 0);
}

TEST_F(CurrencyTest, TheNextLevelShowsTheSameAmountAndAGoneManagerReadsZero) {
    Load();
    CurrencyManager::SetCurrency(42);
    ASSERT_TRUE(engine->LoadSceneImmediately("EconomyCurrency"));
    Frames(1);
    EXPECT_EQ(CurrencyManager::Currency(), 42);
    ASSERT_TRUE(engine->LoadSceneImmediately("EconomyEmpty"));
    Frames(1);
    EXPECT_EQ(CurrencyManager::Currency(), 0);
    CurrencyManager::SetCurrency(9);  // no manager: dropped, nothing stored
    EXPECT_EQ(Preferences::GetInt("Currency"), 42);
}

}  // namespace
