/*
 * Damages stored preferences one at a time, reloads the real first level and checks that the game
 * reads a sound value, warns once and leaves a sound entry or none. The test first builds the
 * preference keys from the running level, then works through a table of cases, each with its own
 * write, read and repair step. Preferences carry the damage across the reload, while scene objects
 * are replaced by it, so reads that need an object look it up afresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "boat/Boat.h"
#include "boat/PlayerBoatController.h"
#include "economy/BuildingBuyer.h"
#include "fishing/Fishermen.h"
#include "flow/LevelManager.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "support/GameStartFixture.h"

using namespace Corvale::Brinholt;
using Platform::Preferences;

namespace {

class StoredEconomyValues : public Testing::GameStartFixture {
protected:
    // Loads Level1 again, as a restart would, and waits until its objects are past their first frame.
    void Reload() {
        Platform::Ref<Boat> before = engine->FindFirstObjectOfType<Boat>();
        LevelManager::ResetLevel();
        // The old and the new scene are both named Level1, so the name alone could match before
        // the reload has happened; the old boat's reference going empty shows that its scene is
        // gone. The 600 frames bound the wait.
        for (int i = 0; i < 600 && (before || engine->ActiveScene()->Name() != "Level1"); ++i) Frames(1);
        Frames(3);
    }
    BuildingBuyer* House() const {
        for (BuildingBuyer* b : engine->FindObjectsOfType<BuildingBuyer>())
            if (b->GetSceneObject()->Name() == "HouseSite") return b;
        return nullptr;
    }
};

}  // namespace

// Damaged per-level values of the economy and the crew, through a restart of the real level: each
// reads as a sound value with one warning naming its key, and a write leaves a sound entry.
TEST_F(StoredEconomyValues, OutOfRangeOrWrongTypedEntriesReadSoundWithOneWarningAndAreRepaired) {
    Start();
    // Keys are built once, before any damage, and reused after every reload, which relies on the
    // unique ids coming out the same on each load.
    const std::string crewKey =
        "Level1" +
        SceneObjectExtensions::GetUniqueID(engine->FindFirstObjectOfType<Fishermen>()->GetSceneObject()) +
        "_CurrentFishermen";
    const std::string upgradeKey = "Level1FishingPower";
    const std::string siteKey = "Level1" + SceneObjectExtensions::GetUniqueID(House()->GetSceneObject());
    const std::string costKey = siteKey + BuildingBuyer::kCostSuffix;
    const int houseCost = House()->BuildingCost();
    auto crew = [&] { return engine->FindFirstObjectOfType<Fishermen>()->CrewSize(); };
    auto upgrade = [] { return PlayerBoatController::GetUpgradeLevel("FishingPower"); };
    auto cost = [&] { return House()->CurrentCost(); };
    auto state = [&] { return static_cast<int>(House()->State()); };
    auto buy = [] { PlayerBoatController::AddUpgradeLevel("FishingPower"); };
    auto none = [] {};

    struct Case {
        const char* what;
        std::string key;
        std::function<void(const std::string&)> write;
        std::function<int()> read;
        int expected;
        std::function<void()> repair;  // the game's next write of the key (none: written on load)
        int repaired;                  // the stored int after it
    };
    // A stored crew of 99 reads as 4 and -7 as 1, with no further write needed. A stored upgrade
    // of -3 counts as 0, so one purchase stores 0 + 1 = 1. For the site state, -1 means that no
    // entry is left.
    const std::vector<Case> cases = {
        {"crew above the most", crewKey, [](const std::string& k) { Preferences::SetInt(k, 99); }, crew, 4,
         none, 4},
        {"crew negative", crewKey, [](const std::string& k) { Preferences::SetInt(k, -7); }, crew, 1, none,
         1},
        {"crew as text", crewKey, [](const std::string& k) { Preferences::SetString(k, "two"); }, crew, 1,
         none, 1},
        {"upgrade negative", upgradeKey, [](const std::string& k) { Preferences::SetInt(k, -3); }, upgrade, 0,
         buy, 1},
        {"upgrade as float", upgradeKey, [](const std::string& k) { Preferences::SetFloat(k, 1.5f); },
         upgrade, 0, buy, 1},
        {"site price above the price", costKey, [](const std::string& k) { Preferences::SetInt(k, 1000); },
         cost, houseCost, none, houseCost},
        {"site price as text", costKey, [](const std::string& k) { Preferences::SetString(k, "free"); }, cost,
         houseCost, none, houseCost},
        {"site state unknown", siteKey, [](const std::string& k) { Preferences::SetInt(k, 9); }, state, 1,
         none, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write(c.key);
        // The capture starts before the reload so that warnings given while loading are counted
        // along with those from the reads.
        Testing::LogCapture log;
        Reload();
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(c.read(), c.expected);  // asked again: still one warning
        int naming = 0;
        for (auto& [level, line] : log.lines)
            naming += level == Platform::LogLevel::Warning && line.find(c.key) != std::string::npos;
        EXPECT_EQ(naming, 1) << log.All().substr(0, 3000);
        EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0) << log.All().substr(0, 3000);
        c.repair();
        EXPECT_EQ(Preferences::GetInt(c.key, -1), c.repaired);
        // Without this the entry would still be stored when the next case reloads the level.
        Preferences::DeleteKey(c.key);
    }
}
