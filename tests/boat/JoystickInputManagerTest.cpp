/*
 * Checks the manager that gives the rest of the game one static view of the on-screen joystick:
 * the current direction, whether there is input at all, and press and release events. Touch and
 * mouse events enter through the input system, move the control, and are read back through the
 * manager's static calls. The later tests do the same with an authored scene, where a small walker
 * is steered by a script, and with the game's own template. The manager created last is the one
 * the static calls use.
 */
#include <gtest/gtest.h>

#include "boat/JoystickInputManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/InputScript.h"
#include "support/InputFixture.h"

using namespace Platform;
using Corvale::Brinholt::JoystickInputManager;
using Testing::RaiseCounter;

namespace {

class JoystickInputManagerTest : public Testing::InputFixture {
protected:
    // A control centred on the screen, radius a quarter of the screen height (180 pixels).
    OnScreenJoystick* AddControl(SceneObject* on) {
        // Anchor and radius are fractions of the screen, so the expected directions can be worked
        // out from pixels.
        auto* j = on->AddComponent<OnScreenJoystick>();
        j->anchor = {0.5f, 0.5f};
        j->baseRadius = 0.25f;
        return j;
    }
    // A manager created with its joystick already set, as a loaded scene creates it.
    JoystickInputManager* AddManager(SceneObject* on, OnScreenJoystick* joystick) {
        // The creation step waits until the object is active, so the joystick is in place when the
        // manager first looks for it.
        on->SetActive(false);
        auto* m = on->AddComponent<JoystickInputManager>();
        m->joystick = joystick;
        on->SetActive(true);
        return m;
    }
};

}  // namespace

TEST_F(JoystickInputManagerTest, NoInputWithoutAManagerOrWithoutAJoystick) {
    EXPECT_FALSE(JoystickInputManager::HasInput());
    EXPECT_EQ(JoystickInputManager::GetInput(), Vector2::Zero());
    JoystickInputManager* m = AddManager(Create("Manager"), nullptr);
    // A manager without a joystick still becomes the instance; input needs both.
    EXPECT_EQ(JoystickInputManager::instance.Get(), m);
    EXPECT_FALSE(JoystickInputManager::HasInput());
    m->DisableJoystick();  // harmless without a joystick
    m->joystick = AddControl(Create("Joystick"));
    EXPECT_TRUE(JoystickInputManager::HasInput());
    engine->Destroy(m->GetSceneObject());
    // The static instance does not keep a destroyed manager in use, though the joystick itself
    // still exists.
    EXPECT_FALSE(JoystickInputManager::HasInput());
}

TEST_F(JoystickInputManagerTest, ReadsTheControlUnchangedAndForwardsItsPresses) {
    OnScreenJoystick* stick = AddControl(Create("Joystick"));
    AddManager(Create("Old manager"), stick);
    JoystickInputManager* latest = AddManager(Create("Manager"), stick);
    EXPECT_EQ(JoystickInputManager::instance.Get(), latest) << "the manager created last";
    RaiseCounter<StaticEvent<>> down(JoystickInputManager::onPointerDown);
    RaiseCounter<StaticEvent<>> up(JoystickInputManager::onPointerUp);

    // 45 pixels right and 90 up from the centre. Divided by the radius of 180 this is (0.25, 0.5).
    // The event takes fractions of the screen, hence the division by width and height.
    Frame({InputEvent::TouchDown(0.5 + 45.0 / 1280, 0.5 + 90.0 / 720)});
    Vector2 d = JoystickInputManager::GetInput();
    EXPECT_EQ(d, stick->Direction());
    EXPECT_NEAR(d.x, 0.25f, 1e-5f);
    EXPECT_NEAR(d.y, 0.5f, 1e-5f);
    EXPECT_EQ(down.Take(), 2) << "each manager forwards to the one static event";
    Frame({InputEvent::TouchUp(0.5, 0.5)});
    EXPECT_EQ(JoystickInputManager::GetInput(), Vector2::Zero());
    EXPECT_EQ(up.Take(), 2);

    engine->Destroy(latest->GetSceneObject());
    // The destroyed manager has let go of the control, and the one handler left belongs to the
    // older manager.
    EXPECT_EQ(stick->OnPointerDown.SubscriberCount(), 1u);
    EXPECT_EQ(stick->OnPointerUp.SubscriberCount(), 1u);
    EXPECT_FALSE(JoystickInputManager::HasInput()) << "instance is never moved back to an older manager";
}

TEST_F(JoystickInputManagerTest, DisableWhileHeldReadsZeroAndHidesUntilEnabled) {
    OnScreenJoystick* stick = AddControl(Create("Joystick"));
    JoystickInputManager* m = AddManager(Create("Manager"), stick);
    // A quarter of the height above the centre is 180 pixels, exactly the radius, so this is a
    // full push.
    Frame({InputEvent::MouseDown(0.5, 0.75)});
    EXPECT_NEAR(JoystickInputManager::GetInput().y, 1.0f, 1e-5f);
    m->DisableJoystick();
    EXPECT_EQ(JoystickInputManager::GetInput(), Vector2::Zero());
    EXPECT_FALSE(stick->IsVisible());
    // The button is still down during these frames, and the held press must not bring the
    // direction back.
    Frames(3);
    EXPECT_EQ(JoystickInputManager::GetInput(), Vector2::Zero());
    m->EnableJoystick();
    EXPECT_TRUE(stick->IsVisible());
    // The press from before the disabling is ended first, so the reading below comes from a fresh
    // one.
    Frame({InputEvent::MouseUp(0.5, 0.75)});
    Frame({InputEvent::MouseDown(0.5, 0.75)});
    EXPECT_NEAR(JoystickInputManager::GetInput().y, 1.0f, 1e-5f);
}

namespace {

// Stands in for a steered body: moves along world x and z with the joystick every physics step.
class JoystickWalker : public Component {
public:
    // Only a default: the scene can set it through the registered field, and the distances
    // expected below need 3.
    float speed = 2.0f;

protected:
    void OnPhysicsStep() override {
        // Without this check a scene lacking a manager or joystick would still reach the read
        // below.
        if (!JoystickInputManager::HasInput()) return;
        Vector2 d = JoystickInputManager::GetInput();
        GetTransform()->SetPosition(GetTransform()->Position() +
                                    Vector3(d.x, 0, d.y) * (speed * Time::DeltaTime()));
    }
};

class JoystickSceneTest : public JoystickInputManagerTest {
protected:
    void SetUp() override {
        JoystickInputManagerTest::SetUp();
        // Registered before the load, because the scene refers to the component by this name.
        TypeRegistry::Get()
            .AddComponent<JoystickWalker>("JoystickWalker")
            .Field("speed", &JoystickWalker::speed);
        engine->SetBuildList({"InputJoystick"});
        ASSERT_TRUE(engine->LoadSceneImmediately("InputJoystick"));
    }
};

}  // namespace

TEST_F(JoystickSceneTest, AnAuthoredSceneIsSteeredByAScriptHeadless) {
    auto* stick = engine->FindFirstObjectOfType<OnScreenJoystick>();
    ASSERT_TRUE(stick);
    EXPECT_EQ(stick->anchor, Vector2(0.25f, 0.25f));
    EXPECT_TRUE(JoystickInputManager::HasInput());
    Transform* walker = engine->FindFirstObjectOfType<JoystickWalker>()->GetTransform();

    // Pixels: the base is centred at (320, 180) with radius 0.2 x 720 = 144.
    std::string error;
    auto script = InputScript::Parse(
        "{\"t\": 0.0, \"type\": \"touch_down\", \"x\": 0.3625, \"y\": 0.25}\n"  // 144 px right: full push
        "{\"t\": 1.0, \"type\": \"touch_up\", \"x\": 0.3625, \"y\": 0.25}\n"
        "{\"t\": 1.5, \"type\": \"joystick\", \"x\": 0, \"y\": -1}\n"
        "{\"t\": 2.0, \"type\": \"joystick\", \"x\": 0, \"y\": 0}\n",
        "steer", error);
    ASSERT_TRUE(script) << error;
    input->PlayScript(*script);
    // At 60 frames a second this is 2.5 s, past the script's last event at 2.0 s.
    Frames(150);
    EXPECT_TRUE(input->ScriptFinished());
    // Right at 3 units/s for 1 s of physics steps, then towards -z for 0.5 s.
    EXPECT_NEAR(walker->Position().x, 3.0f, 0.061f);
    // A push of -1 for 0.5 s at 3 units/s gives -1.5. The tolerance is just over the 3 x 0.02 =
    // 0.06 covered in one physics step.
    EXPECT_NEAR(walker->Position().z, -1.5f, 0.061f);
}

TEST(JoystickTemplate, TheGameTemplateWiresTheManagerToItsControl) {
    // A local fixture that swaps in the game's asset folder. The empty test body is needed because
    // the base class leaves it abstract.
    class GameAssets : public Testing::EngineFixture {
        std::string AssetDir() const override { return BRINHOLT_ASSET_DIR; }
        void TestBody() override {}

    public:
        void Run() {
            // The framework does not run these steps for an object made by hand, so set-up and
            // tear-down are called here.
            SetUp();
            const Template* t = Assets::LoadTemplate("Joystick");
            ASSERT_TRUE(t);
            SceneObject* o = engine->Instantiate(t);
            ASSERT_TRUE(o);
            auto* m = o->GetComponentInChildren<JoystickInputManager>();
            ASSERT_TRUE(m);
            // Both sides are looked up in the new copy: its manager must refer to the copy's own
            // control, not to the one in the template.
            EXPECT_EQ(m->joystick.Get(), o->GetComponentInChildren<OnScreenJoystick>());
            EXPECT_TRUE(JoystickInputManager::HasInput());
            TearDown();
        }
    } game;
    game.Run();
}
