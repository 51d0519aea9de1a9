#include <gtest/gtest.h>

#include "boat/Boat.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishLine.h"
#include "fishing/Fishermen.h"
#include "flow/PersistentInt.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

using namespace Corvale::Brinholt;
using Platform::SceneObject;
using Platform::Transform;

namespace {

class Crew : public Testing::EngineFixture {
protected:
    // Loads the crew scene with `crewSize` fishermen stored for it.
    void Load(int crewSize) {
        engine->CreateScene("FishingCrew");  // so the key is scoped like the level's
        SetStoredCrew(crewSize);
        ASSERT_TRUE(engine->LoadSceneImmediately("FishingCrew"));
        crew = engine->FindFirstObjectOfType<Fishermen>();
        boat = engine->FindFirstObjectOfType<Boat>();
        container = engine->FindFirstObjectOfType<FishContainer>();
        ASSERT_TRUE(crew && boat && container);
    }
    // The crew's key: the unique id of "Sea/Boat/Crew" at its authored place, the origin.
    static std::string CrewKey() { return "FishingCrew" + std::string("1166Sw") + "_CurrentFishermen"; }
    static void SetStoredCrew(int n) {
        if (n < 0)
            Platform::Preferences::DeleteKey(CrewKey());
        else
            Platform::Preferences::SetInt(CrewKey(), n);
    }
    SceneObject* Wake(const std::string& name) {
        SceneObject* fish = engine->FindObject("School")->GetTransform()->Find(name)->GetSceneObject();
        fish->SetActive(true);
        return fish;
    }
    static Platform::Collider* Col(SceneObject* o) { return o->GetComponent<Platform::Collider>(); }
    // Wakes the fish and lets it swim into the crew's radius.
    Fish* Enter(const std::string& name) {
        SceneObject* fish = Wake(name);
        crew->HandleTriggerEnter(Col(fish));
        return fish->GetComponent<Fish>();
    }
    int CaughtCount() const { return caught; }
    void CountCatches() {
        Fish::OnCaught.JoinFunction(this, [this](SceneObject*, std::string) { ++caught; });
    }
    void TearDown() override {
        Fish::OnCaught.LeaveFunction(this);
        EngineFixture::TearDown();
    }

    Testing::LogCapture log;
    Fishermen* crew = nullptr;
    Boat* boat = nullptr;
    FishContainer* container = nullptr;
    int caught = 0;
};

}  // namespace

TEST_F(Crew, KeyOfTheCrewSizeIsTheCrewsUniqueId) {
    Load(1);
    EXPECT_EQ(SceneObjectExtensions::GetUniqueID(crew->GetSceneObject()) + "_CurrentFishermen",
              CrewKey().substr(std::string("FishingCrew").size()));
}

TEST_F(Crew, StoredCrewSizeIsClampedOnCreationAndWrittenBack) {
    struct Case {
        int stored, expected;  // -1: nothing stored
    } cases[] = {{-1, 1}, {0, 1}, {2, 2}, {3, 3}, {9, 3}};
    for (const Case& c : cases) {
        Load(c.stored);
        EXPECT_EQ(crew->CrewSize(), c.expected) << "stored " << c.stored;
        EXPECT_EQ(Platform::Preferences::GetInt(CrewKey()), c.expected) << "stored " << c.stored;
        // One fisherman per occupied slot, each with its line, in slot order.
        ASSERT_EQ(crew->FishLines().size(), static_cast<size_t>(c.expected));
        for (int k = 0; k < c.expected; ++k)
            EXPECT_TRUE(crew->FishLines()[static_cast<size_t>(k)]->GetTransform()->IsChildOf(
                engine->FindObject("Slots")->GetTransform()->GetChild(k)));
    }
}

TEST_F(Crew, OneFishermanCatchesAFishOfResistanceThreeAfterThreeSeconds) {
    Load(1);
    CountCatches();
    Fish* sardine = Enter("Sardine 1");
    Frames(1);
    EXPECT_NEAR(sardine->CurrentResistance(), 3.0f - 1.0f / 60.0f, 1e-5f);
    Frames(170);
    EXPECT_EQ(CaughtCount(), 0);
    Frames(12);  // 3 s and a frame of float slack
    EXPECT_EQ(CaughtCount(), 1);
    EXPECT_TRUE(crew->FishInRange().empty());
    EXPECT_EQ(sardine->GetSceneObject()->Tag(), "Untagged");
    // The boat sent it to its only container, which counts it at once and lands it after 0.25 s.
    EXPECT_EQ(container->FishSlotCount(), 1);
    EXPECT_EQ(container->LabelText(), "1/10");
    Frames(20);
    ASSERT_EQ(boat->GetFishList().size(), 1u);
    EXPECT_EQ(boat->GetFishList()[0], sardine->GetTransform());
    // Landed: the line is back at the rod tip.
    EXPECT_TRUE(crew->FishLines()[0]->IsIdle());
}

TEST_F(Crew, FishermanIWorksOnFishIAndTheQueueMovesUpWithoutADoubleHit) {
    Load(2);
    Fish* minnow = Enter("Minnow");  // resistance 1: caught first
    Fish* second = Enter("Sardine 1");
    Fish* third = Enter("Sardine 2");
    Frames(30);
    EXPECT_LT(minnow->CurrentResistance(), 1.0f);
    EXPECT_LT(second->CurrentResistance(), 3.0f);
    EXPECT_EQ(third->CurrentResistance(), 3.0f);  // two fishermen, the third fish waits
    // Run to the frame of the minnow's catch.
    while (!minnow->WasCaught()) {
        const float secondBefore = second->CurrentResistance();
        const float thirdBefore = third->CurrentResistance();
        Frames(1);
        if (minnow->WasCaught()) {
            // Fisherman 1 moved on to the third fish in that frame; the second fish, now entry 0,
            // took no damage until the next frame.
            EXPECT_EQ(second->CurrentResistance(), secondBefore);
            EXPECT_LT(third->CurrentResistance(), thirdBefore);
        }
    }
    const float secondBefore = second->CurrentResistance();
    Frames(1);
    EXPECT_LT(second->CurrentResistance(), secondBefore);
    ASSERT_EQ(crew->FishInRange().size(), 2u);
    EXPECT_EQ(crew->FishInRange()[0].Get(), second->GetSceneObject());
}

TEST_F(Crew, FreeCargoSlotsLimitTheFishWorkedOn) {
    Load(3);
    // Fill nine of the container's ten slots.
    for (int i = 0; i < 9; ++i) {
        SceneObject* filler = Create("Filler " + std::to_string(i));
        Boat::OnMustMoveToContainer.Raise(container, filler);
    }
    ASSERT_EQ(boat->SpaceInCargo(), 1);
    Fish* fish[5];
    const char* names[] = {"Minnow", "Sardine 1", "Sardine 2", "Sardine 3", "Sardine 4"};
    for (int i = 0; i < 5; ++i) fish[i] = Enter(names[i]);
    Frames(10);
    EXPECT_LT(fish[0]->CurrentResistance(), 1.0f);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(fish[i]->CurrentResistance(), 3.0f) << names[i];
    // The minnow fills the last slot: the crew stops.
    Frames(60);
    EXPECT_TRUE(fish[0]->WasCaught());
    EXPECT_EQ(boat->SpaceInCargo(), 0);
    EXPECT_TRUE(container->IsFull());
    Frames(30);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(fish[i]->CurrentResistance(), 3.0f) << names[i];
}

TEST_F(Crew, FishNeedingMorePowerAndOtherCollidersAreIgnored) {
    Load(1);
    Enter("Marlin");
    SceneObject* rock = Wake("Rock");
    crew->HandleTriggerEnter(Col(rock));
    EXPECT_TRUE(crew->FishInRange().empty());
    // A stronger crew notices it only when it enters anew.
    BoatData strong;
    strong.FishingPower = 2;
    crew->HandleBoatDataUpdate(strong);
    EXPECT_TRUE(crew->FishInRange().empty());
    crew->HandleTriggerExit(Col(Wake("Marlin")));
    crew->HandleTriggerEnter(Col(Wake("Marlin")));
    EXPECT_EQ(crew->FishInRange().size(), 1u);
    // Entering twice lists the fish once.
    crew->HandleTriggerEnter(Col(Wake("Marlin")));
    EXPECT_EQ(crew->FishInRange().size(), 1u);
}

TEST_F(Crew, AFishLeavingWhileWorkedOnFreesItsLine) {
    Load(1);
    Fish* sardine = Enter("Sardine 1");
    Frames(5);
    EXPECT_EQ(crew->FishLines()[0]->Pos2.Get(), sardine->GetTransform());
    EXPECT_FALSE(crew->FishLines()[0]->IsIdle());
    crew->HandleTriggerExit(Col(sardine->GetSceneObject()));
    EXPECT_TRUE(crew->FishLines()[0]->IsIdle());
    EXPECT_TRUE(crew->FishInRange().empty());
    const float r = sardine->CurrentResistance();
    Frames(5);
    EXPECT_EQ(sardine->CurrentResistance(), r);
}

TEST_F(Crew, ADestroyedFishIsDroppedAndEndsThatFramesWork) {
    Load(2);
    Fish* first = Enter("Sardine 1");
    Fish* second = Enter("Sardine 2");
    Frames(1);
    engine->Destroy(first->GetSceneObject());
    const float before = second->CurrentResistance();
    Frames(1);  // entry 0 is gone: dropped, and nobody works this frame
    EXPECT_EQ(second->CurrentResistance(), before);
    EXPECT_EQ(crew->FishInRange().size(), 1u);
    Frames(1);
    EXPECT_LT(second->CurrentResistance(), before);
}

// Every fish listens to the crew's damage and only the addressee reacts, once, also when fish are
// destroyed and new fish take their place among the listeners.
TEST_F(Crew, DamageReachesTheAddressedFishOnceThroughDestroysAndNewFish) {
    Load(1);
    Fish* first = Wake("Sardine 1")->GetComponent<Fish>();
    Fish* second = Wake("Sardine 2")->GetComponent<Fish>();
    const float full = second->CurrentResistance();
    Fishermen::OnDamageFish.Raise(second->GetSceneObject(), 0.5f);
    EXPECT_EQ(first->CurrentResistance(), full);
    EXPECT_EQ(second->CurrentResistance(), full - 0.5f);
    SceneObject* gone = first->GetSceneObject();
    engine->Destroy(gone);
    Fishermen::OnDamageFish.Raise(gone, 0.5f);  // the object is absent: nobody reacts
    EXPECT_EQ(second->CurrentResistance(), full - 0.5f);
    Frames(1);
    Fish* third = Wake("Sardine 3")->GetComponent<Fish>();
    Fishermen::OnDamageFish.Raise(third->GetSceneObject(), 0.25f);
    EXPECT_EQ(third->CurrentResistance(), full - 0.25f);
    EXPECT_EQ(second->CurrentResistance(), full - 0.5f);
    Fishermen::OnDamageFish.Raise(second->GetSceneObject(), 0.5f);
    EXPECT_EQ(second->CurrentResistance(), full - 1.0f);
    EXPECT_EQ(third->CurrentResistance(), full - 0.25f);
}

// The crew reads its size from the store once a frame: a change written to the store between
// frames (by the save system, another screen or another process) counts from the next frame on.
TEST_F(Crew, ACrewSizeChangedInTheStoreBetweenFramesCountsFromTheNextFrame) {
    Load(1);
    Fish* fish[3];
    const char* names[] = {"Sardine 1", "Sardine 2", "Sardine 3"};
    for (int i = 0; i < 3; ++i) fish[i] = Enter(names[i]);
    struct Case {
        int stored, worked;  // crew size written before the frame, fish that take damage in it
    } cases[] = {{1, 1}, {3, 3}, {2, 2}, {1, 1}, {3, 3}};
    for (const Case& c : cases) {
        SetStoredCrew(c.stored);
        float before[3];
        for (int i = 0; i < 3; ++i) before[i] = fish[i]->CurrentResistance();
        Frames(1);
        for (int i = 0; i < 3; ++i) {
            if (i < c.worked)
                EXPECT_LT(fish[i]->CurrentResistance(), before[i]) << "crew " << c.stored << ", " << names[i];
            else
                EXPECT_EQ(fish[i]->CurrentResistance(), before[i]) << "crew " << c.stored << ", " << names[i];
        }
    }
}

TEST_F(Crew, NewFishermansHouseAddsACrewMemberUpToTheMaximum) {
    Load(2);
    EXPECT_EQ(crew->NextVacantSlot(), engine->FindObject("Slot 2")->GetTransform());
    crew->HandleNewFishermanHouse();
    EXPECT_EQ(crew->CrewSize(), 3);
    EXPECT_EQ(crew->FishLines().size(), 3u);
    EXPECT_EQ(crew->NextVacantSlot(), nullptr);
    crew->HandleNewFishermanHouse();
    EXPECT_EQ(crew->CrewSize(), 3);
    EXPECT_EQ(engine->FindObject("Slot 2")->GetTransform()->ChildCount(), 1);
}
