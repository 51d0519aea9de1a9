#include <gtest/gtest.h>

#include <string>

#include "debug/SimulateCommand.h"
#include "debug/SimulationReport.h"
#include "debug/Simulator.h"
#include "flow/GameTypes.h"
#include "platform/Assets.h"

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
    Corvale::Brinholt::GameTypes::RegisterAll();
    Simulator::Settings s;
    s.assetDir = BRINHOLT_ASSET_DIR;
    s.minutes = 15;
    auto run = Simulator::Run(s, GetParam(), SimulationBot::Kind::Greedy, 7);
    std::string milestones;
    for (auto& e : run.events) milestones += "  " + std::to_string(e.time / 60) + " min " + e.kind + " " + e.what + "\n";
    EXPECT_TRUE(run.won) << milestones;
    EXPECT_GE(run.winTime, 180) << milestones;
    EXPECT_TRUE(SimulationReport::LevelDeadEnds({run}).empty())
        << SimulationReport::LevelDeadEnds({run}).front() << "\n" << milestones;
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
