/*
 * Checks how the detector announces the first fish near the boat and the moment none is left. The
 * enter and exit handlers are called directly, without physics, and both announcements are
 * appended to one string, so a comparison covers their order as well as their number.
 */
#include <gtest/gtest.h>

#include "fishing/FishContainer.h"
#include "fishing/FishDetector.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

using namespace Corvale::Brinholt;
using Platform::SceneObject;

namespace {

class Detector : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        detector = Create("Boat")->AddComponent<FishDetector>();
        FishDetector::OnFirstFish.JoinFunction(this, [this] { events += "first "; });
        FishDetector::OnNoFish.JoinFunction(this, [this] { events += "none "; });
    }
    void TearDown() override {
        // The callbacks capture this fixture while the events are static and outlive it, so they
        // must be removed before it goes away.
        FishDetector::OnFirstFish.LeaveFunction(this);
        FishDetector::OnNoFish.LeaveFunction(this);
        EngineFixture::TearDown();
    }
    SceneObject* NewFish(const std::string& name) {
        SceneObject* f = Create(name);
        f->SetTag("Fish");
        return f;
    }
    FishDetector* detector = nullptr;
    std::string events;
};

}  // namespace

TEST_F(Detector, FirstEntryAndLastDepartureOrLandingAreAnnouncedOnce) {
    SceneObject* a = NewFish("A");
    SceneObject* b = NewFish("B");
    detector->HandleEnter(a);
    detector->HandleEnter(b);
    detector->HandleEnter(a);  // twice: listed once
    EXPECT_EQ(detector->FishNear(), 2u);
    detector->HandleExit(a);
    EXPECT_EQ(events, "first ");
    // B is caught (it loses its tag, so its leaving goes unseen) and lands in a container.
    b->SetTag("Untagged");
    detector->HandleExit(b);
    EXPECT_EQ(detector->FishNear(), 1u);
    // B is still listed here; landing is matched by its transform and empties the list, which
    // gives the single "none".
    FishContainer::OnFishReachContainer.Raise(b->GetTransform());
    EXPECT_EQ(events, "first none ");
    // Colliders that are not fish change nothing.
    detector->HandleEnter(Create("Rock"));
    EXPECT_EQ(events, "first none ");
}

TEST_F(Detector, AFishDestroyedWhileNearDoesNotHoldOffTheNextFirstFish) {
    SceneObject* a = NewFish("A");
    detector->HandleEnter(a);
    engine->Destroy(a);
    detector->HandleEnter(NewFish("B"));
    // The destroyed A no longer counts as near, so B is a first fish again, with no "none" in
    // between.
    EXPECT_EQ(events, "first first ");
}
