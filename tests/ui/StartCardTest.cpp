#include <gtest/gtest.h>

#include <string>

#include "flow/GameManager.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "support/GameStartFixture.h"
#include "ui/ProgressBarController.h"
#include "ui/ProgressionIcon.h"
#include "ui/TapToPlay.h"

using namespace Corvale::Brinholt;
using MultisceneLevelManagement::GameManager;

namespace {

// A level scene opened on its own, as `--scene` does, up to its start card.
class StartCard : public Testing::GameStartFixture {
protected:
    void Open(const std::string& level) {
        OpenLevel(level);
        Frames(12);  // the card waits up to ten frames for the progression
    }
    std::string Title() const {
        return ObjectAt("Screens/TapToPlay/Card/Level")->GetComponent<Platform::TextLabel>()->Text();
    }
    // The slot the card's bar marks as the current level, and how many it shows.
    std::pair<int, int> Marked() const {
        auto* bar = ObjectAt("Screens/TapToPlay/Card/ProgressBar")->GetComponent<ProgressBarController>();
        int current = -1, shown = 0;
        for (int i = 0; i < bar->IconCount(); ++i) {
            if (!bar->Icon(i)->GetSceneObject()->ActiveSelf()) continue;
            ++shown;
            if (bar->Icon(i)->Status() == ProgressionIcon::IconStatus::Current) current = i;
        }
        return {current, shown};
    }
};

}  // namespace

// A developer opening a level on a fresh store sees that level named on the card and marked on its
// chapter's bar; the store keeps the first-run progress (the next level is still the first
// chapter's second).
TEST_F(StartCard, ALevelOpenedOnItsOwnNamesItsPlaceInTheChapterTable) {
    struct Case {
        const char* level;
        const char* title;
        int slot;
    };
    for (const Case& c :
         {Case{"Level1", "LEVEL 1", 0}, Case{"Level5", "LEVEL 5", 1}, Case{"Level8", "LEVEL 8", 1}}) {
        SCOPED_TRACE(c.level);
        Open(c.level);
        EXPECT_EQ(Title(), c.title);
        EXPECT_EQ(Marked(), std::make_pair(c.slot, 3));
        EXPECT_EQ(GameManager::FakeLevel(), 1);
        EXPECT_EQ(GameManager::CurrentChapter(), 0);
        EXPECT_EQ(GameManager::CurrentChapterLevel(), 0);
        EXPECT_EQ(GameManager::LastLevel(), "");
    }
}

// The level the stored progress plays shows the player's own number, past the table's length.
TEST_F(StartCard, TheStoredLevelShowsThePlayersLevelNumber) {
    Platform::Preferences::SetInt(GameManager::CurrentChapterKey, 2);
    Platform::Preferences::SetInt(GameManager::CurrentChapterLevelKey, 2);
    Platform::Preferences::SetInt(GameManager::FakeLevelKey, 12);
    Platform::Preferences::SetString(GameManager::LastLevelKey, "Level7");
    Open("Level7");
    EXPECT_EQ(Title(), "LEVEL 12");
    EXPECT_EQ(Marked(), std::make_pair(2, 3));
}
