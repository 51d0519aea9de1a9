#include <gtest/gtest.h>

#include "economy/UpgradeTable.h"
#include "platform/core/Assets.h"
#include "support/EngineFixture.h"

using namespace Corvale::Brinholt;

namespace {
using UpgradeTables = Testing::EngineFixture;
}

TEST_F(UpgradeTables, LevelsWithinAndBeyondTheAuthoredArray) {
    const UpgradeData* cargo = Platform::Assets::Load<UpgradeData>("TestCargo");
    struct Case {
        int level;
        double attribute, cost;
    } cases[] = {
        {0, 1, 0},   {1, 2, 10},   {2, 3.7, 25},  // authored records
        {3, 6, 150}, {7, 14, 350},                // multiplier x level
        {-1, 1, 0},                               // a corrupted stored level reads as level 0
    };
    for (const Case& c : cases) {
        UpgradeLevelData l = cargo->GetUpgrade(c.level);
        EXPECT_DOUBLE_EQ(l.Attribute, c.attribute) << "level " << c.level;
        EXPECT_DOUBLE_EQ(l.Cost, c.cost) << "level " << c.level;
    }
    // Default multipliers: level 7 is worth 7 and costs 7.
    UpgradeLevelData beyond = Platform::Assets::Load<UpgradeData>("TestSpeed")->GetUpgrade(7);
    EXPECT_DOUBLE_EQ(beyond.Attribute, 7.0);
    EXPECT_DOUBLE_EQ(beyond.Cost, 7.0);
}

TEST_F(UpgradeTables, KindsAreFoundByExactNameFirstEntryWins) {
    const UpgradeTable* table = Platform::Assets::Load<UpgradeTable>("TestUpgradeTable");
    ASSERT_EQ(table->UpgradeData.size(), 2u);
    EXPECT_EQ(table->GetUpgradeData("TestCargo"), table->UpgradeData[0]);
    EXPECT_EQ(table->GetUpgradeData("TestSpeed"), table->UpgradeData[1]);
    EXPECT_EQ(table->GetUpgradeData("testcargo"), nullptr);
    EXPECT_EQ(table->GetUpgradeData(""), nullptr);

    // Two kinds of one name (files cannot clash, so built here): the first in array order wins.
    UpgradeData first, second;
    first.SetName("Twin");
    second.SetName("Twin");
    UpgradeTable twins;
    twins.UpgradeData = {nullptr, &first, &second};
    EXPECT_EQ(twins.GetUpgradeData("Twin"), &first);

    // A level's own asset for a kind answers to the kind it names, not to its file's name.
    UpgradeData own;
    own.SetName("Level9CargoCapacity");
    own.Kind = "CargoCapacity";
    UpgradeTable level;
    level.UpgradeData = {&own};
    EXPECT_EQ(level.GetUpgradeData("CargoCapacity"), &own);
    EXPECT_EQ(level.GetUpgradeData("Level9CargoCapacity"), nullptr);
}
