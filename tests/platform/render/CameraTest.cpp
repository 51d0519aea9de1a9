/*
 * Checks that a camera's screen and world mappings undo each other and agree with its own axes,
 * and that the main camera is chosen by tag, then flag, then plain presence. The tests share one
 * posed camera that is rebuilt for each of them. The selection tests add rivals to it and ask
 * again after each change, so their steps depend on order.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {
class CameraProjection : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject* o = Create("Camera");
        // Off the origin and turned on two axes, so a projection that ignored position or rotation
        // could not pass.
        o->GetTransform()->SetPosition({3, 10, -8});
        o->GetTransform()->SetRotation(Quaternion::Euler(45, 20, 0));
        cam = o->AddComponent<Camera>();
        cam->fieldOfView = 50;
    }
    Camera* cam = nullptr;
};
}  // namespace

TEST_F(CameraProjection, ScreenAndWorldPointsRoundTrip) {
    // x and y are pixels and z is depth: the centre, two opposite corners and an inner point, each
    // at its own depth.
    const Vector3 pixels[] = {{640, 360, 5}, {0, 0, 12}, {1280, 720, 30}, {100, 600, 2.5f}};
    for (Vector3 px : pixels) {
        Vector3 world = cam->ScreenToWorldPoint(px);
        Vector3 back = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, px.x, 1e-2) << px.x << "," << px.y;
        EXPECT_NEAR(back.y, px.y, 1e-2);
        EXPECT_NEAR(back.z, px.z, 1e-3);
    }
}

TEST_F(CameraProjection, CentreLeftRightAndBehind) {
    Vector3 ahead = cam->GetTransform()->Position() + cam->GetTransform()->Forward() * 10;
    Vector3 p = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(p.x, 640, 1e-2);
    EXPECT_NEAR(p.y, 360, 1e-2);
    EXPECT_NEAR(p.z, 10, 1e-4);
    EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->GetTransform()->Right()).x, 640)
        << "+x of the camera is screen right";
    EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->GetTransform()->Up()).y, 360) << "screen y grows upward";
    // One unit behind the camera must give a negative z, which tells it apart from points ahead.
    EXPECT_LT(cam->WorldToScreenPoint(cam->GetTransform()->Position() - cam->GetTransform()->Forward()).z, 0);

    Vector3 origin, dir;
    cam->ScreenPointToRay({640, 360}, origin, dir);
    EXPECT_NEAR(Vector3::Dot(dir, cam->GetTransform()->Forward()), 1.0f, 1e-5);
}

TEST_F(CameraProjection, MainCameraPrefersTheTagThenTheFlag) {
    EXPECT_EQ(Camera::Main(), cam) << "the only camera";
    SceneObject* flagged = Create("Flagged");
    auto* f = flagged->AddComponent<Camera>();
    f->isMain = true;
    // The flag outranks the camera created first.
    EXPECT_EQ(Camera::Main(), f);
    SceneObject* tagged = Create("Tagged");
    tagged->SetTag("MainCamera");
    auto* t = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), t);
    engine->Destroy(tagged);
    EXPECT_EQ(Camera::Main(), f);
}

// The main camera is kept between asks; every change it depends on must show in the next answer.
TEST_F(CameraProjection, MainCameraFollowsTagsFlagsAndEnablingBetweenAsks) {
    SceneObject* a = Create("A");
    a->SetTag("MainCamera");
    auto* ca = a->AddComponent<Camera>();
    SceneObject* b = Create("B");
    auto* cb = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), ca);
    EXPECT_EQ(Camera::Main(), ca) << "asked again, nothing changed";

    a->SetTag("Untagged");
    b->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), cb) << "the tag moved";
    // cb keeps its tag while disabled, so enabling it again below is enough to win the choice
    // back.
    cb->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), cam) << "none tagged or flagged: the first enabled";
    ca->isMain = true;
    EXPECT_EQ(Camera::Main(), ca) << "a flag set between asks, with no tagged camera";
    ca->isMain = false;
    EXPECT_EQ(Camera::Main(), cam);
    cb->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), cb);
    // Deactivating the object must drop its camera just as disabling the component did.
    b->SetActive(false);
    EXPECT_EQ(Camera::Main(), cam);
    b->SetActive(true);
    EXPECT_EQ(Camera::Main(), cb);
    engine->Destroy(b);
    engine->Destroy(a);
    // After this cam dangles, so only the null answer is checked.
    engine->Destroy(cam->GetSceneObject());
    EXPECT_EQ(Camera::Main(), nullptr);
}
