/*
 * Checks under which keys small saved values are stored and how scene objects get the ids that
 * tell their saved state apart. The Persistent types and SaveSystem put the active scene's name in
 * front of the key and store through Preferences, so the tests create a scene first and then read
 * the raw entry to see what was written. GetUniqueID makes an id from an object's position and
 * path, and logs an error when two living objects of a level end up with the same one. The last
 * test pins the number format seen in those ids.
 */
#include <gtest/gtest.h>

#include "flow/PersistentBool.h"
#include "flow/PersistentFloat.h"
#include "flow/PersistentInt.h"
#include "flow/PersistentString.h"
#include "flow/SaveSystem.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/core/Preferences.h"
#include "support/EngineFixture.h"

using namespace Corvale::Brinholt;
using Platform::Preferences;

namespace {
using PersistentValues = Testing::EngineFixture;
}

TEST_F(PersistentValues, UnwrittenValuesReadAsDefaults) {
    engine->CreateScene("LevelA");
    EXPECT_EQ(PersistentInt("k").Value(), 0);
    EXPECT_EQ(PersistentFloat("k").Value(), 0.0f);
    EXPECT_FALSE(PersistentBool("k").Value());
    EXPECT_EQ(PersistentString("k").Value(), "");
    // An unwritten key gives back the caller's own fallback here, while Value() above has a fixed
    // default for each type.
    EXPECT_EQ(SaveSystem::GetInt("k", 7), 7);
}

TEST_F(PersistentValues, KeysAreScopedToTheActiveScene) {
    Platform::Scene* a = engine->CreateScene("LevelA");
    Platform::Scene* b = engine->CreateScene("LevelB");
    // Created before a scene is chosen and then used under both: the full key is worked out at
    // each call, not when the object is made. The same object therefore reads 5 under LevelA and 9
    // under LevelB.
    PersistentInt coins("Coins");
    engine->SetActiveScene(a);
    coins.SetValue(5);
    engine->SetActiveScene(b);
    EXPECT_EQ(coins.Value(), 0);
    coins.SetValue(9);
    engine->SetActiveScene(a);
    EXPECT_EQ(coins.Value(), 5);
    EXPECT_EQ(Preferences::GetInt("LevelACoins"), 5);
    EXPECT_EQ(Preferences::GetInt("LevelBCoins"), 9);
    // LevelA is active at this point, so only LevelACoins goes.
    SaveSystem::DeleteKey("Coins");
    EXPECT_FALSE(SaveSystem::HasKey("Coins"));
    EXPECT_TRUE(Preferences::HasKey("LevelBCoins"));
}

TEST_F(PersistentValues, BoolsAreStoredAsInts) {
    engine->CreateScene("L");
    PersistentBool caught("Fish");
    caught.SetValue(true);
    EXPECT_EQ(Preferences::GetInt("LFish"), 1);
    // A stored 5 also reads as true, so reading does not look for exactly 1.
    Preferences::SetInt("LFish", 5);
    EXPECT_TRUE(caught.Value());
    caught.SetValue(false);
    // The fallback of -1 tells a stored 0 from a missing key: setting false writes a value and
    // does not delete the entry.
    EXPECT_EQ(Preferences::GetInt("LFish", -1), 0);
}

TEST_F(PersistentValues, UniqueIdFollowsPathAndPosition) {
    engine->CreateScene("L");
    struct Case {
        const char* name;
        Platform::Vector3 position;
        const char* id;
    };
    // In these rows x counts 100 per unit, y 1000 and z 10000, added to 394, which equals the
    // character codes of Fish: 70 + 105 + 115 + 104. The last row gives 394 - 1000 = -606. The
    // third gives 10000394, which seven digits shorten to 1.000039E+07.
    const Case cases[] = {
        {"Fish", {1, 0, 2}, "20494Fh"},            // 394 + (100 + 0) + 20000
        {"Fish", {1.234f, 0, 0}, "517.4Fh"},       // 394 + 123.4
        {"Fish", {0, 0, 1000}, "1.000039E+07Fh"},  // 394 + 10 000 000: exponent form
        {"Fish", {0, 0, 0}, "394Fh"},
        {"Fish", {0, -1, 0}, "-606Fh"},
    };
    for (const Case& c : cases) {
        Platform::SceneObject* o = Create(c.name);
        o->GetTransform()->SetPosition(c.position);
        EXPECT_EQ(SceneObjectExtensions::GetUniqueID(o), c.id) << c.position.x << "," << c.position.z;
    }
    // The path joins ancestors root first; the first and last characters of the path end the id.
    Platform::SceneObject* root = Create("Root");
    Platform::SceneObject* boat = Create("Boat");
    Platform::SceneObject* crew = Create("Crew");
    boat->GetTransform()->SetParent(root->GetTransform());
    crew->GetTransform()->SetParent(boat->GetTransform());
    EXPECT_EQ(SceneObjectExtensions::GetPath(crew), "Root/Boat/Crew");
    std::string id = SceneObjectExtensions::GetUniqueID(crew);
    EXPECT_EQ(id.substr(id.size() - 2), "Rw");
    // Same path, same position: one id; moving changes it.
    Platform::SceneObject* twin = Create("Fish");
    // The Fish of the fourth case still stands at the origin, so the twin matches it in both path
    // and place.
    EXPECT_EQ(SceneObjectExtensions::GetUniqueID(twin), "394Fh");
    twin->GetTransform()->SetPosition({0, 1, 0});
    EXPECT_NE(SceneObjectExtensions::GetUniqueID(twin), "394Fh");
    EXPECT_FALSE(SceneObjectExtensions::IsATemplate(twin));
}

// Two fish at different places whose ids round to the same text would share their saved state:
// the second to ask logs one error naming both. Asking again, or a reloaded level, is no collision.
TEST_F(PersistentValues, CollidingIdsOfALevelAreReported) {
    engine->CreateScene("Harbour");
    Testing::LogCapture log;
    Platform::SceneObject* a = Create("Fish");
    a->GetTransform()->SetPosition({0, 0, 1000});
    Platform::SceneObject* b = Create("Fish");
    b->GetTransform()->SetPosition({0.004f, 0, 1000});  // 0.4 apart in v: below the float's step there
    const std::string id = SceneObjectExtensions::GetUniqueID(a);
    // The same object asks twice; the zero error count below shows that it does not collide with
    // itself.
    EXPECT_EQ(SceneObjectExtensions::GetUniqueID(a), id);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0) << log.All();
    EXPECT_EQ(SceneObjectExtensions::GetUniqueID(b), id);
    ASSERT_EQ(log.Count(Platform::LogLevel::Error), 1) << log.All();
    // The object that asked second is named first, then the one that already had the id. Positions
    // are printed with two decimals, so 0.004 appears as 0.00 and both places look alike.
    EXPECT_TRUE(
        log.Contains("Persistence id '" + id + "' of 'Fish' at (0.00, 0.00, 1000.00) in scene 'Harbour'"))
        << log.All();
    EXPECT_TRUE(log.Contains("is also the id of 'Fish' at (0.00, 0.00, 1000.00)")) << log.All();
    // The same place in a level loaded again: the old objects are gone, so no collision.
    engine->Destroy(a);
    engine->Destroy(b);
    Frames(1);
    Platform::SceneObject* again = Create("Fish");
    again->GetTransform()->SetPosition({0, 0, 1000});
    EXPECT_EQ(SceneObjectExtensions::GetUniqueID(again), id);
    // Still the one error from before: the new object took over the id without a report.
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1) << log.All();
}

TEST(SingleFormat, SevenSignificantDigits) {
    struct Case {
        float v;
        const char* text;
    };
    // Plain notation holds up to 9999999 and down to 0.0001; one power of ten further on either
    // side switches to an exponent of at least two digits. Trailing zeros are dropped, and
    // 123456789 is rounded to 1.234568E+08.
    const Case cases[] = {{0.0f, "0"},
                          {1.5f, "1.5"},
                          {9999999.0f, "9999999"},
                          {10000000.0f, "1E+07"},
                          {123456789.0f, "1.234568E+08"},
                          {0.0001f, "0.0001"},
                          {0.00001f, "1E-05"},
                          {-2.25f, "-2.25"}};
    for (const Case& c : cases) EXPECT_EQ(SceneObjectExtensions::FormatSingle(c.v), c.text);
}
