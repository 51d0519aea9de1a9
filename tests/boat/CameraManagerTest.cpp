/*
 * Raises the static fishing, purchase and cutscene events by hand in a loaded scene and checks
 * which camera rig ranks highest after each one.
 */
#include <gtest/gtest.h>

#include "economy/BuildingBuyer.h"
#include "economy/CutsceneEvents.h"
#include "fishing/FishDetector.h"
#include "platform/camera/CameraRig.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Corvale::Brinholt;

namespace {
class CameraManagerEvents : public Testing::EngineFixture {};
}  // namespace

TEST_F(CameraManagerEvents, FishAndPurchasesPickTheRig) {
    ASSERT_TRUE(engine->LoadSceneImmediately("PresentationCamera"));
    Frames(1);
    // Looks the rig up afresh on each call, so a switch shows right after the event, with no frame
    // between.
    auto leader = [&] { return CameraRig::Highest()->GetSceneObject()->Name(); };
    EXPECT_EQ(leader(), "Far");
    FishDetector::OnFirstFish.Raise();
    EXPECT_EQ(leader(), "Close");
    FishDetector::OnNoFish.Raise();
    EXPECT_EQ(leader(), "Far");
    BuildingBuyer::OnPlayerMustMove.Raise(nullptr);
    EXPECT_EQ(leader(), "Close");
    BuildingBuyer::OnInteractionEnd.Raise();
    EXPECT_EQ(leader(), "Far");
    // Goes back to Close first, so that the return to Far can come only from the cutscene event.
    BuildingBuyer::OnPlayerMustMove.Raise(nullptr);
    CutsceneEvents::OnInteractionEnd.Raise();
    EXPECT_EQ(leader(), "Far");
    engine->Destroy(engine->FindObject("Cameras"));
    EXPECT_FALSE(FishDetector::OnFirstFish.HasSubscribers());
    EXPECT_FALSE(CutsceneEvents::OnInteractionEnd.HasSubscribers());
}
