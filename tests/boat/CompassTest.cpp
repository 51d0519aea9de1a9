/*
 * Checks where the compass stands on the canvas and which way its arrow points, using a real
 * renderer because the compass depends on whether its target was drawn. Each test moves the buoy,
 * runs frames so that culling and then the compass can react, and reads the compass position and
 * the arrow's state. The boat stays at the origin, so the buoy's x and z give the direction
 * directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "boat/Compass.h"
#include "boat/PlayerBoatController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

using namespace Platform;
using Corvale::Brinholt::Compass;

namespace {

// A portrait screen of 1080 x 1920 canvas units, the player's boat at the origin, a camera looking
// north from behind it, and a compass (offset 50) tracking a buoy.
class CompassPlacement : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The same size as the scaler's reference resolution below, so one canvas unit is one
        // pixel.
        Screen::SetSize(1080, 1920);
        renderer = std::make_unique<Renderer>(RendererOptions{});
        std::string error;
        ASSERT_TRUE(renderer->Open(error));
        engine->AddSystem(&ui);
        engine->AddSystem(renderer.get());
        SceneObject* cam = Create("Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPositionAndRotation({0, 20, -20}, Quaternion::Euler(45, 0, 0));
        // Targets 300 units out lie beyond this far plane, so even the one due north, straight
        // ahead of the camera, counts as off screen.
        cam->AddComponent<Camera>()->farClip = 80;
        Create("Boat")->AddComponent<Corvale::Brinholt::PlayerBoatController>();
        SceneObject* target = Create("Buoy");
        buoy = target->GetTransform();
        auto* mesh = target->AddComponent<MeshRenderer>();
        mesh->SetMeshName("Sphere");

        SceneObject* canvas = Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        SceneObject* c = Create("Compass");
        c->SetActive(false);  // fields first, then its creation step
        c->GetTransform()->SetParent(canvas->GetTransform(), false);
        c->AddComponent<RectTransform>();
        SceneObject* arrow = Create("Arrow");
        arrow->GetTransform()->SetParent(c->GetTransform(), false);
        pivot = arrow->GetTransform();
        compass = c->AddComponent<Compass>();
        compass->SetTrackedObject(mesh);
        compass->SetPivot(pivot);
        compass->SetCanvasScaler(scaler);
        c->SetActive(true);
    }
    void TearDown() override {
        // Both systems leave the engine while they still exist, and the renderer is freed only
        // after the engine fixture has shut down.
        engine->RemoveSystem(renderer.get());
        engine->RemoveSystem(&ui);
        EngineFixture::TearDown();
        renderer.reset();
        // The screen size is static and outlives this fixture, so it is put back for the tests
        // that follow.
        Screen::SetSize(1280, 720);
    }
    std::unique_ptr<Renderer> renderer;
    UiSystem ui;
    Transform* buoy = nullptr;
    Transform* pivot = nullptr;
    Compass* compass = nullptr;
};

}  // namespace

TEST_F(CompassPlacement, StandsOnTheInsetEllipseAndPointsToTheTarget) {
    struct Case {
        const char* where;
        Vector3 at;
        Vector3 position;
        float angle;
    };
    // The ellipse has half axes 540 - 50 = 490 and 960 - 50 = 910. At 45 degrees the compass
    // stands at 490 x 0.7071 = 346.5 and 910 x 0.7071 = 643.5. Angles run counter-clockwise from
    // east.
    const Case cases[] = {
        {"east", {300, 0, 0}, {490, 0, 0}, 0},
        {"north", {0, 5, 300}, {0, 910, 0}, 90},  // height does not count
        {"north-east", {300, 0, 300}, {346.5f, 643.5f, 0}, 45},
        {"south-west", {-300, 0, -300}, {-346.5f, -643.5f, 0}, -135},
    };
    for (const Case& c : cases) {
        buoy->SetPosition(c.at);
        Frames(2);
        Vector3 p = compass->GetTransform()->LocalPosition();
        EXPECT_NEAR(p.x, c.position.x, 0.5f) << c.where;
        EXPECT_NEAR(p.y, c.position.y, 0.5f) << c.where;
        EXPECT_NEAR(p.z, 0, 1e-4f) << c.where;
        float z = pivot->LocalEulerAngles().z;
        // Wraps the difference into -180 to 180, since the same angle may be read in another turn:
        // z = 225 against -135 gives 900, whose remainder 180 less 180 is 0.
        float diff = std::fmod(z - c.angle + 540.0f, 360.0f) - 180.0f;
        EXPECT_NEAR(diff, 0, 0.01f) << c.where << " angle " << z;
        EXPECT_TRUE(pivot->GetSceneObject()->ActiveSelf()) << c.where;
    }
}

TEST_F(CompassPlacement, HidesItsPartsAndStaysPutWhileTheTargetIsOnScreen) {
    buoy->SetPosition({300, 0, 0});
    Frames(2);
    buoy->SetPosition({0, 0, 5});  // in front of the camera; seen from the next frame's culling on
    Frames(2);
    EXPECT_FALSE(pivot->GetSceneObject()->ActiveSelf());
    Vector3 held = compass->GetTransform()->LocalPosition();
    // Moves the target while it stays in view; a compass that still followed it would shift here.
    buoy->SetPosition({2, 0, 5});
    Frames(3);
    EXPECT_FALSE(pivot->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(compass->GetTransform()->LocalPosition(), held);  // not moved while seen
    buoy->SetPosition({-300, 0, 0});
    Frames(2);
    EXPECT_TRUE(pivot->GetSceneObject()->ActiveSelf());
    // Back out of view, now due west, the compass takes up its place on the opposite end of the
    // ellipse.
    EXPECT_NEAR(compass->GetTransform()->LocalPosition().x, -490, 0.5f);
}
