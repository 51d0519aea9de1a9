#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/ICameraLens.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// Stands in for the renderer's camera.
class Lens : public Component, public ICameraLens {
public:
    float fov = 60.0f;
    float FieldOfView() const override { return fov; }
    void SetFieldOfView(float degrees) override { fov = degrees; }
};

// Where the authored rigs frame a target at the origin: `distance` back along the view direction.
const Vector3 kClosePosition = Quaternion::Euler(30, 0, 0) * Vector3(0, 0, -10);
const Vector3 kFarPosition = Quaternion::Euler(60, 90, 0) * Vector3(0, 0, -40);

class CameraRigTest : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TypeRegistry::Get().AddComponent<Lens>("CameraTestLens");
        ASSERT_TRUE(engine->LoadSceneImmediately("CameraTestRigs"));
        brain = engine->FindObject("Camera")->GetComponent<CameraBrain>();
        lens = engine->FindObject("Camera")->GetComponent<Lens>();
        close = Rig("Close");
        far = Rig("Far");
    }
    CameraRig* Rig(const std::string& name) { return engine->FindObject(name)->GetComponent<CameraRig>(); }
    Transform* Camera() { return brain->GetTransform(); }
    static void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
        EXPECT_LT(Vector3::Distance(a, b), tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                                      << b.x << ", " << b.y << ", " << b.z << ")";
    }

    CameraBrain* brain = nullptr;
    Lens* lens = nullptr;
    CameraRig* close = nullptr;
    CameraRig* far = nullptr;
};

}  // namespace

TEST_F(CameraRigTest, TheHighestPriorityRigIsCutToAtTheStart) {
    Frames(1);
    EXPECT_EQ(brain->ActiveRig(), close);
    EXPECT_FALSE(brain->IsBlending());
    // Pitch 30 down, 10 units back: above and behind the target, looking at it.
    ExpectNear(kClosePosition, Vector3(0, 5, -8.660254f));
    ExpectNear(Camera()->Position(), kClosePosition);
    ExpectNear(Camera()->Forward(), (Vector3::Zero() - kClosePosition).Normalized());
    EXPECT_FLOAT_EQ(lens->fov, 50.0f);
}

TEST_F(CameraRigTest, APriorityChangeBlendsToTheNewRig) {
    Frames(1);
    far->SetPriority(2);
    Frames(1);
    EXPECT_EQ(brain->ActiveRig(), far);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->BlendProgress(), 0.0f);
    ExpectNear(Camera()->Position(), kClosePosition);
    Frames(15);  // half of the 0.5 s blend
    EXPECT_NEAR(brain->BlendProgress(), 0.5f, 1e-4f);
    ExpectNear(Camera()->Position(), (kClosePosition + kFarPosition) * 0.5f, 1e-2f);
    EXPECT_NEAR(lens->fov, 60.0f, 1e-2f);
    Frames(15);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(brain->BlendProgress(), 1.0f);
    ExpectNear(Camera()->Position(), kFarPosition);
    ExpectNear(Camera()->Forward(), (Vector3::Zero() - kFarPosition).Normalized());
    EXPECT_FLOAT_EQ(lens->fov, 70.0f);
    // And back, as the game's camera manager switches its two rigs.
    far->SetPriority(0);
    Frames(31);
    EXPECT_EQ(brain->ActiveRig(), close);
    ExpectNear(Camera()->Position(), kClosePosition);
}

TEST_F(CameraRigTest, ADestroyedOrDisabledRigDropsOut) {
    Frames(1);
    engine->Destroy(close->GetSceneObject());
    Frames(1);
    EXPECT_EQ(brain->ActiveRig(), far);
    EXPECT_TRUE(brain->IsBlending());
    ExpectNear(Camera()->Position(), kClosePosition);  // from the pose the camera had
    Frames(30);
    ExpectNear(Camera()->Position(), kFarPosition);
    far->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain->ActiveRig(), Rig("Chaser"));
    EXPECT_TRUE(brain->IsBlending());
}

TEST_F(CameraRigTest, TheRigBlendedAwayFromMayVanishMidBlend) {
    Frames(1);
    far->SetPriority(2);
    Frames(10);
    Vector3 before = Camera()->Position();
    engine->Destroy(close->GetSceneObject());
    Frames(1);
    // The blend goes on from the last pose of the vanished rig: no jump.
    EXPECT_LT(Vector3::Distance(Camera()->Position(), before), 3.0f);
    EXPECT_TRUE(brain->IsBlending());
    Frames(25);
    ExpectNear(Camera()->Position(), kFarPosition);
}

TEST_F(CameraRigTest, EqualPrioritiesFavourTheLatestLiveRig) {
    far->SetPriority(1);
    Frames(1);
    EXPECT_EQ(brain->ActiveRig(), far);  // enabled after the close rig
    close->SetEnabled(false);
    close->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(brain->ActiveRig(), close);
}

TEST_F(CameraRigTest, ADampedRigClosesOnItsMovingTarget) {
    CameraRig* chaser = Rig("Chaser");
    Frames(1);
    ExpectNear(chaser->Pose().position, kClosePosition);  // a new rig starts at its framing
    Transform* target = engine->FindObject("Target")->GetTransform();
    target->SetPosition(Vector3(10, 0, 0));
    const Vector3 framed = Vector3(10, 0, 0) + kClosePosition;
    float gap = Vector3::Distance(chaser->Pose().position, framed);
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        float now = Vector3::Distance(chaser->Pose().position, framed);
        EXPECT_LT(now, gap);
        gap = now;
        // Without rotation damping it keeps the target centred while it lags.
        ExpectNear(chaser->Pose().rotation * Vector3::Forward(),
                   (target->Position() - chaser->Pose().position).Normalized());
    }
    // Two seconds are eight time constants of 0.25 s.
    EXPECT_LT(gap, 10.0f * std::exp(-7.5f));
}

TEST_F(CameraRigTest, WithNoLiveRigTheCameraStaysPut) {
    Frames(1);
    for (CameraRig* r : {close, far, Rig("Chaser")}) r->SetEnabled(false);
    Frames(5);
    EXPECT_EQ(brain->ActiveRig(), nullptr);
    ExpectNear(Camera()->Position(), kClosePosition);
    far->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(brain->ActiveRig(), far);
    EXPECT_TRUE(brain->IsBlending());
}

// Rigs of CameraTestFraming: fitted to the screen's width, and leading the target.
class CameraRigFraming : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(engine->LoadSceneImmediately("CameraTestFraming"));
    }
    CameraRig* Rig(const std::string& name) { return engine->FindObject(name)->GetComponent<CameraRig>(); }
    static void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
        EXPECT_LT(Vector3::Distance(a, b), tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                                      << b.x << ", " << b.y << ", " << b.z << ")";
    }
};

TEST_F(CameraRigFraming, ANarrowScreenMovesTheRigBackToKeepItsWidth) {
    CameraRig* phone = Rig("Phone");
    phone->SetPriority(20);
    Screen::SetSize(1280, 720);  // 17 units back show 28 wide; 30 need 18.1
    EXPECT_NEAR(phone->FramingDistance(), 15.0f / (std::tan(25.0f * MathUtil::Deg2Rad) * 1280.0f / 720.0f),
                1e-3f);
    Screen::SetSize(1920, 720);  // wide enough at the authored distance
    EXPECT_FLOAT_EQ(phone->FramingDistance(), 17.0f);
    Screen::SetSize(390, 844);  // a phone held upright
    EXPECT_NEAR(phone->FramingDistance(), 15.0f / (std::tan(25.0f * MathUtil::Deg2Rad) * 390.0f / 844.0f),
                1e-3f);
    Frames(1);
    Vector3 p = phone->GetTransform()->Position();
    EXPECT_NEAR(p.Magnitude(), phone->FramingDistance(), 1e-2f);
    Screen::SetSize(1280, 720);
}

// The rig keeps its framing math between frames: a screen turned or resized between two frames must
// show in the very next one.
TEST_F(CameraRigFraming, EachScreenChangeBetweenFramesMovesTheRigInTheNextFrame) {
    CameraRig* phone = Rig("Phone");
    phone->SetPriority(20);
    const int sizes[][2] = {{1280, 720}, {390, 844}, {1920, 720}, {390, 844}, {844, 390}, {1280, 720}};
    for (const auto& size : sizes) {
        Screen::SetSize(size[0], size[1]);
        Frames(1);
        EXPECT_NEAR(phone->GetTransform()->Position().Magnitude(), phone->FramingDistance(), 1e-2f)
            << size[0] << "x" << size[1];
    }
    Screen::SetSize(1280, 720);
}

TEST_F(CameraRigFraming, ALeadingRigFramesAheadOfItsMovingTargetAndNoFurtherThanItsLimit) {
    CameraRig* leader = Rig("Leader");
    Transform* target = engine->FindObject("Target")->GetTransform();
    Frames(1);
    ExpectNear(leader->Lead(), {});
    for (int i = 0; i < 10; ++i) {
        target->SetPosition(target->Position() + Vector3(0, 0, 3.0f / 60.0f));  // 3 units a second north
        Frames(1);
    }
    ExpectNear(leader->Lead(), {0, 0, 3}, 1e-2f);
    for (int i = 0; i < 10; ++i) {
        target->SetPosition(target->Position() + Vector3(10.0f / 60.0f, 0, 0));  // 10 a second east: capped
        Frames(1);
    }
    ExpectNear(leader->Lead(), {4, 0, 0}, 1e-2f);
    Frames(2);  // standing still: no lead
    ExpectNear(leader->Lead(), {});
}
