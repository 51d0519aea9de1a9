#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boat/Boat.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishData.h"
#include "fishing/Fishermen.h"
#include "platform/core/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/InputFixture.h"
#include "ui/TapToPlay.h"

namespace Testing {

// The game's own assets through the real start-up (splash, game scene, first level) with a physics
// world, as the executable runs them.
class GameStartFixture : public InputFixture {
protected:
    std::string AssetDir() const override { return BRINHOLT_ASSET_DIR; }
    void SetUp() override {
        InputFixture::SetUp();
        physics = std::make_unique<Platform::PhysicsWorld>(*engine);
        std::string error;
        auto build = Platform::BuildList::Load(std::string(BRINHOLT_ASSET_DIR) + "/build.json", error);
        ASSERT_TRUE(build) << error;
        buildList = *build;
        engine->SetBuildList(buildList);
    }
    void TearDown() override {
        engine->NotifyQuit();
        physics.reset();
        InputFixture::TearDown();
    }
    // Runs until Level1 is the active scene and its prompt waits (at most 20 s of frames).
    void RunUntilLevelWaits() {
        for (int i = 0; i < 1200; ++i) {
            Frames(1);
            auto* prompt = engine->FindFirstObjectOfType<Corvale::Brinholt::TapToPlay>();
            if (engine->ActiveScene() && engine->ActiveScene()->Name() == "Level1" && prompt &&
                prompt->WaitingForTap()) {
                Frames(2);  // the level's objects are past their first frame
                return;
            }
        }
        FAIL() << "Level1 never waited for its tap";
    }
    // A level scene opened on its own, as `--scene` does, up to its prompt.
    void OpenLevel(const std::string& level) {
        ASSERT_TRUE(engine->LoadSceneImmediately(level));
        for (int i = 0; i < 600; ++i) {
            Frames(1);
            auto* prompt = engine->FindFirstObjectOfType<Corvale::Brinholt::TapToPlay>();
            if (prompt && prompt->WaitingForTap()) return;
        }
        FAIL() << level << " never waited for its tap";
    }
    // From the splash scene to the first level's prompt.
    void Start() {
        ASSERT_TRUE(engine->LoadSceneImmediately(buildList[0]));
        RunUntilLevelWaits();
    }
    // Moves the boat and its towed chain together to `at` on the water, at rest, and lets three
    // frames pass so triggers see the new place.
    void PlaceBoat(Corvale::Brinholt::Boat* boat, Platform::Vector3 at) {
        const Platform::Vector3 delta = Platform::Vector3(at.x, 0, at.z) - boat->GetTransform()->Position();
        boat->GetComponent<Platform::RigidBody>()->SetVelocity(Platform::Vector3::Zero());
        boat->GetTransform()->SetPosition(boat->GetTransform()->Position() + delta);
        for (auto& c : boat->FishContainers())
            c->GetTransform()->SetPosition(c->GetTransform()->Position() + delta);
        Frames(3);
    }
    // Points the joystick at the nearest fish the crew can catch each frame, until `done` (at most
    // a minute of frames); then lets go.
    bool ChaseFishUntil(const std::function<bool()>& done) {
        using namespace Corvale::Brinholt;
        Boat* boat = engine->FindFirstObjectOfType<Boat>();
        Fishermen* crew = engine->FindFirstObjectOfType<Fishermen>();
        if (!boat || !crew) return false;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            if (done()) {
                Frame({Platform::InputEvent::Joystick(0, 0)});
                return true;
            }
            const Platform::Vector3 p = boat->GetTransform()->Position();
            Platform::Vector3 best{};
            float bestDistance = 1e9f;
            for (Fish* f : engine->FindObjectsOfType<Fish>()) {
                if (f->WasCaught() || f->FishData()->FishingPowerRequired > crew->FishingPower()) continue;
                const Platform::Vector3 d = f->GetTransform()->Position() - p;
                const float distance = std::sqrt(d.x * d.x + d.z * d.z);
                if (distance < bestDistance) bestDistance = distance, best = d;
            }
            const float len = std::max(bestDistance, 1e-3f);
            Frame({Platform::InputEvent::Joystick(best.x / len, best.z / len)});
        }
        return false;
    }
    std::unique_ptr<Platform::PhysicsWorld> physics;
    std::vector<std::string> buildList;
};

}  // namespace Testing
