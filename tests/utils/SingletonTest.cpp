/*
 * Checks that Singleton finds or creates one instance per type and gives none after that instance
 * has been destroyed. The state is static and outlasts a test, so the fixture resets both types
 * before each one.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "utils/Singleton.h"

using CorvaleResources::CorvaleUtils::Singleton;

namespace SingletonTesting {
// The namespace matters: the created object's name contains the qualified type name, which a test
// compares.
class Music : public Singleton<Music> {};
class Weather : public Singleton<Weather> {};
}  // namespace SingletonTesting

using SingletonTesting::Music;
using SingletonTesting::Weather;

namespace {
class SingletonBase : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Music::ResetForTests();
        Weather::ResetForTests();
    }
};
}  // namespace

TEST_F(SingletonBase, CreatesOneNamedInstanceKeptAcrossLoads) {
    engine->CreateScene("L");
    Music* m = Music::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetSceneObject()->Name(), "SingletonTesting::Music (Singleton)");
    EXPECT_EQ(Music::Instance(), m);
    EXPECT_EQ(m->GetSceneObject()->GetScene()->BuildIndex(), -1);  // the kept-objects scene
}

TEST_F(SingletonBase, FindsAnExistingInstanceAndStopsAfterOneIsDestroyed) {
    engine->CreateScene("L");
    Music* placed = Create("Band")->AddComponent<Music>();
    EXPECT_EQ(Music::Instance(), placed);
    // The count of 1 shows that Instance() took the placed component and did not add another.
    EXPECT_EQ(engine->FindObjectsOfType<Music>().size(), 1u);
    Create("Other band")->AddComponent<Music>();
    engine->Destroy(placed->GetSceneObject());
    EXPECT_EQ(Music::Instance(), nullptr);  // even though another one exists
    // Separate static state per type.
    EXPECT_NE(Weather::Instance(), nullptr);
}
