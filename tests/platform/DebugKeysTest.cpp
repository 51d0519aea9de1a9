/*
 * Feeds key events through the input fixture and counts in gHits how often the bound operation
 * runs. SetUp registers the probe under the same strings the F5 binding names, then builds the
 * DebugKeys on the fixture's engine; the tests add their own objects and run frames.
 */
#include <gtest/gtest.h>

#include "platform/app/DebugKeys.h"
#include "platform/core/TypeRegistry.h"
#include "support/InputFixture.h"

using namespace Platform;

namespace {

// Shared by all probes and kept across tests, so SetUp zeroes it.
int gHits = 0;

class DebugKeysProbe : public Component {
public:
    void Hit() { ++gHits; }
    static void Register(TypeRegistry& r) {
        r.AddComponent<DebugKeysProbe>("DebugKeysProbe").Operation("Hit", &DebugKeysProbe::Hit);
    }
};

class DebugKeysTest : public Testing::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        DebugKeysProbe::Register(TypeRegistry::Get());
        gHits = 0;
        keys = std::make_unique<DebugKeys>(*engine,
                                           std::vector<DebugKeys::Binding>{{"F5", "DebugKeysProbe", "Hit"}});
    }
    void TearDown() override {
        // Built on the fixture's engine, so it goes before the base teardown.
        keys.reset();
        InputFixture::TearDown();
    }
    std::unique_ptr<DebugKeys> keys;
};

}  // namespace

TEST_F(DebugKeysTest, CallsTheOperationOfTheFirstRunningComponentOncePerPress) {
    SceneObject* off = Create("Off");
    off->AddComponent<DebugKeysProbe>()->SetEnabled(false);  // not running: skipped
    Create("On")->AddComponent<DebugKeysProbe>();
    Create("Second")->AddComponent<DebugKeysProbe>();
    Frame({InputEvent::KeyDown("F5")});
    Frame();  // held: no second call
    Frame({InputEvent::KeyUp("F5")});
    // Two enabled probes and two frames with F5 down: 1 rules out a call per component or per
    // frame.
    EXPECT_EQ(gHits, 1);
    Frame({InputEvent::KeyDown("F6")});  // unbound
    EXPECT_EQ(gHits, 1);
}

TEST_F(DebugKeysTest, WithoutATargetItOnlyWarns) {
    Testing::LogCapture log;
    Frame({InputEvent::KeyDown("F5")});
    EXPECT_EQ(gHits, 0);
    EXPECT_TRUE(log.Contains("no DebugKeysProbe is running"));
}
