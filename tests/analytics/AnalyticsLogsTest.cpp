/*
 * Drives the game from the splash scene to a running level and compares the exact text and order
 * of what reaches a recording analytics service. Entries are strings that open with their kind,
 * design or progression. The start-up tests compare the whole list, while others clear it after
 * the first level stands, so that what remains comes from the step under test. The saved
 * preferences and the static game events steer the flow.
 */
#include <gtest/gtest.h>

#include "analytics/AnalyticsLogs.h"
#include "flow/FlowTestSupport.h"

using namespace Platform;
using namespace FlowTesting;

namespace {

using Strings = std::vector<std::string>;

class AnalyticsReports : public FlowFixture {
protected:
    // From the splash scene until the first level stands behind its prompt.
    void RunToFirstLevel() {
        ASSERT_TRUE(engine->LoadSceneImmediately("FlowSplash"));
        // The frame limit turns a flow that never arrives into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 300 && ActiveSceneName() != "FlowLevelA"; ++i) Frames(1);
        ASSERT_EQ(ActiveSceneName(), "FlowLevelA");
    }
    Strings KpiLines() const {
        Strings out;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        for (auto& [level, line] : log.lines)
            if (line.rfind("KPIs: ", 0) == 0) out.push_back(line);
        return out;
    }
    Testing::LogCapture log;
    RecordingAnalytics analytics;
};

}  // namespace

TEST_F(AnalyticsReports, FirstRunReportsTheStartUpMilestonesThenTheLevelStart) {
    RunToFirstLevel();
    Frames(5);
    Swipe();
    EXPECT_EQ(analytics.reports,
              (Strings{"design:Initializing SplashScreen:0", "design:Loading GameManager scene:0",
                       "design:Initializing GameManager:0", "design:Loaded level: 1:0",
                       "progression:start:Level 1 Started:0"}));
    // With logKpis each report is logged too, before the service call.
    EXPECT_EQ(KpiLines(),
              (Strings{"KPIs: Initializing SplashScreen", "KPIs: Loading GameManager scene",
                       "KPIs: Initializing GameManager", "KPIs: Loaded level: 1", "KPIs: Level 1 Started"}));
}

TEST_F(AnalyticsReports, ResetReportsNoLoadAndTheNextDragTheSameStartAgain) {
    RunToFirstLevel();
    Swipe();
    analytics.reports.clear();
    GameManager::ResetLevel();
    Frames(1);
    // The reset alone adds nothing; the start entry returns only once the player swipes again.
    EXPECT_TRUE(analytics.reports.empty());
    Swipe();
    EXPECT_EQ(analytics.reports, (Strings{"progression:start:Level 1 Started:0"}));
}

TEST_F(AnalyticsReports, NextLevelReportsTheLoadWithTheNewFakeLevelBeforeTheSceneLoads) {
    RunToFirstLevel();
    analytics.reports.clear();
    GameManager::LoadNextLevel();
    // Checked before any frame has run: the report is made inside the call, while the old scene is
    // still active.
    EXPECT_EQ(analytics.reports, (Strings{"design:Loaded level: 2:0"}));
    EXPECT_EQ(ActiveSceneName(), "FlowLevelA");
    Frames(1);
    Swipe();
    // The load entry is still in the list, so only the newest one is compared.
    EXPECT_EQ(analytics.reports.back(), "progression:start:Level 2 Started:0");
}

TEST_F(AnalyticsReports, AFailedStartUpLoadIsStillReportedAndTheRestartIsNotReportedTwice) {
    // A saved game whose last level names a scene that cannot be loaded. The fake level of 2 shows
    // up in the first load report; after the wipe the second pass reports level 1.
    Preferences::SetInt("CurrentChapter", 0);
    Preferences::SetInt("CurrentChapterLevel", 1);
    Preferences::SetInt("FakeLevel", 2);
    Preferences::SetString("LastLevel", "FlowGone");
    ASSERT_TRUE(engine->LoadSceneImmediately("FlowSplash"));
    // Splash, game scene, failed load, wipe, splash again, game scene, first level.
    for (int i = 0; i < 600 && ActiveSceneName() != "FlowLevelA"; ++i) Frames(1);
    ASSERT_EQ(ActiveSceneName(), "FlowLevelA");
    // The start-up runs twice here, and a second reporter left alive would double each later
    // entry.
    EXPECT_EQ(engine->FindObjectsOfType<Corvale::Brinholt::AnalyticsLogs>().size(), 1u);
    EXPECT_EQ(analytics.reports,
              (Strings{"design:Initializing SplashScreen:0", "design:Loading GameManager scene:0",
                       "design:Initializing GameManager:0", "design:Loaded level: 2:0",
                       "design:Initializing SplashScreen:0", "design:Loading GameManager scene:0",
                       "design:Initializing GameManager:0", "design:Loaded level: 1:0"}));
}

TEST_F(AnalyticsReports, CatchesAreReportedByTheFishDataName) {
    RunToFirstLevel();
    analytics.reports.clear();
    auto* reporter = engine->FindFirstObjectOfType<Corvale::Brinholt::AnalyticsLogs>();
    // Called directly with a null first argument, which shows that the reported name comes from
    // the second one.
    reporter->FishCaught(nullptr, "Salmon");
    EXPECT_EQ(analytics.reports, (Strings{"design:Salmon was caught:0"}));
    EXPECT_EQ(KpiLines().back(), "KPIs: Salmon was caught");
}

TEST_F(AnalyticsReports, TheReporterLeavesEveryEventWhenDestroyed) {
    RunToFirstLevel();
    auto* reporter = engine->FindFirstObjectOfType<Corvale::Brinholt::AnalyticsLogs>();
    // Other objects subscribe to these static events too, so the counts are taken first and only
    // the drop by one is checked.
    const size_t loading = GameManager::OnLoadingScene.SubscriberCount();
    const size_t tapped = TapToPlay::OnTapped.SubscriberCount();
    engine->Destroy(reporter->GetSceneObject());
    EXPECT_EQ(GameManager::OnLoadingScene.SubscriberCount(), loading - 1);
    EXPECT_EQ(TapToPlay::OnTapped.SubscriberCount(), tapped - 1);
    EXPECT_FALSE(SplashScreenController::OnSplashScreenStarted.HasSubscribers());
    analytics.reports.clear();
    // The same swipe would add a start entry if the reporter were still listening.
    Swipe();
    EXPECT_TRUE(analytics.reports.empty());
}
