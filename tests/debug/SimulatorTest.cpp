#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "GameTypes.h"
#include "debug/SimulateCommand.h"
#include "debug/SimulationReport.h"
#include "debug/Simulator.h"
#include "platform/core/Assets.h"

namespace {

using Corvale::Brinholt::SimulateCommand;
using Corvale::Brinholt::SimulationBot;
using Corvale::Brinholt::SimulationReport;
using Corvale::Brinholt::Simulator;

// Every level of the chapter table, played by the greedy bot with a fixed seed: it must win within
// 15 game minutes, not in under 3, and meet no dead end. The slow bot and more seeds are the
// documented long run (`brinholt simulate --all --bots 6`).
class EveryLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryLevel, IsWonByTheGreedyBotInThreeToFifteenMinutesWithoutDeadEnds) {
#ifdef BRINHOLT_SANITIZED
    GTEST_SKIP() << "a whole level takes 30-60 s under the sanitizers; the short run below covers the "
                    "simulator there, and this test runs in the normal build";
#endif
    Corvale::Brinholt::GameTypes::RegisterAll();
    Simulator::Settings s;
    s.assetDir = BRINHOLT_ASSET_DIR;
    s.minutes = 15;
    auto run = Simulator::Run(s, GetParam(), SimulationBot::Kind::Greedy, 7);
    std::string milestones;
    for (auto& e : run.events)
        milestones += "  " + std::to_string(e.time / 60) + " min " + e.kind + " " + e.what + "\n";
    EXPECT_TRUE(run.won) << milestones;
    EXPECT_GE(run.winTime, 180) << milestones;
    EXPECT_TRUE(SimulationReport::LevelDeadEnds({run}).empty())
        << SimulationReport::LevelDeadEnds({run}).front() << "\n"
        << milestones;
}

// The first two game minutes of Level 1: the bot sails, catches and sells (its first sale comes at
// about 1.2 minutes), and the report's files and summary row are written.
TEST(Simulator, PlaysTheStartOfALevelAndWritesItsReport) {
    Corvale::Brinholt::GameTypes::RegisterAll();
    Simulator::Settings s;
    s.assetDir = BRINHOLT_ASSET_DIR;
    s.minutes = 2;
    auto run = Simulator::Run(s, "Level1", SimulationBot::Kind::Greedy, 7);
    EXPECT_FALSE(run.won);
    EXPECT_NEAR(run.gameSeconds, 120, 1);
    ASSERT_FALSE(run.samples.empty());
    EXPECT_GT(run.samples.back().currency + run.sitesBuilt, 0) << "nothing earned in two minutes";
    bool sold = false;
    for (auto& e : run.events) sold |= e.kind == "sale";
    EXPECT_TRUE(sold);
    EXPECT_EQ(run.sitesTotal, 4);

    const auto dir =
        std::filesystem::temp_directory_path() / ("simulation-test-" + std::to_string(::getpid()));
    std::string error;
    ASSERT_TRUE(SimulationReport::WriteLevel(dir.string(), {run}, error)) << error;
    for (const char* f : {"report.md", "events.csv", "samples.csv"})
        EXPECT_TRUE(std::filesystem::exists(dir / f)) << f;
    EXPECT_NE(SimulationReport::SummaryTable({{run}}).find("| Level1 | not won |"), std::string::npos);
    std::filesystem::remove_all(dir);
}

std::vector<std::string> Levels() {
    Platform::Assets::SetRoot(BRINHOLT_ASSET_DIR);
    Corvale::Brinholt::GameTypes::RegisterAll();
    std::string error;
    auto levels = SimulateCommand::ChapterLevels(error);
    Platform::Assets::Clear();
    return levels;
}

INSTANTIATE_TEST_SUITE_P(Simulation, EveryLevel, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
