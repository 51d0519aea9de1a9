#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "boat/Boat.h"
#include "boat/BoatData.h"
#include "boat/PlayerBoatController.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishData.h"
#include "fishing/FishLine.h"
#include "fishing/Fishermen.h"
#include "platform/core/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "support/GameStartFixture.h"
#include "ui/TapToPlay.h"

using namespace Corvale::Brinholt;
using Platform::Vector3;

namespace {

// The game's first level with the input script the screenshots are taken with.
class FishingVisuals : public Testing::GameStartFixture {
protected:
    // The world radius of the fishing circle: its points' horizontal distance from the crew's radius
    // centre (all equal for a ring).
    static std::pair<float, float> CircleRadiusRange(const Fishermen& crew) {
        auto* sphere = crew.GetSceneObject()->GetComponentInChildren<Platform::SphereCollider>();
        auto* circle = sphere->GetSceneObject()->GetComponentInChildren<Platform::LineRenderer>();
        const Vector3 c = sphere->GetTransform()->Position();
        float lo = 1e9f, hi = 0.0f;
        for (Vector3 p : circle->WorldPoints()) {
            const float r = std::hypot(p.x - c.x, p.z - c.z);
            lo = std::min(lo, r), hi = std::max(hi, r);
        }
        return {lo, hi};
    }
};

}  // namespace

// Every frame of the scripted tour: a fish the crew has hit shows its bar at the resistance left
// and its splashes; a caught fish has lost its bar's canvas and shows no splashes. By the frame the
// screenshots use, a line is on a fish, a bar is up and fish lie in the first container.
TEST_F(FishingVisuals, TheScriptedTourShowsBarsAtTheResistanceLeftAndTheCatchRemovesThem) {
    std::string error;
    ASSERT_TRUE(input->LoadScript(std::string(BRINHOLT_ASSET_DIR) + "/input/FishingTour.jsonl", error))
        << error;
    Start();
    for (Fish* f : engine->FindObjectsOfType<Fish>()) {
        ASSERT_NE(f->ResistanceSlider(), nullptr) << f->GetSceneObject()->Name();
        EXPECT_FALSE(f->ResistanceSlider()->GetSceneObject()->ActiveSelf()) << "bar shown before any damage";
        ASSERT_NE(f->DamageVFX(), nullptr);
        EXPECT_FALSE(f->DamageVFX()->ActiveSelf());
    }
    std::vector<Platform::Ref<Fish>> all;
    for (Fish* f : engine->FindObjectsOfType<Fish>()) all.emplace_back(f);
    std::set<std::string> hitSeen, caughtSeen;
    auto checkFrame = [&] {
        for (auto& ref : all) {
            Fish* f = ref.Get();
            if (!f) continue;
            const std::string name = f->GetSceneObject()->Name();
            if (f->WasCaught()) {
                caughtSeen.insert(name);
                EXPECT_EQ(f->ResistanceSlider(), nullptr) << name;
                EXPECT_EQ(f->GetSceneObject()->GetComponentInChildren<Platform::Canvas>(true), nullptr)
                    << name;
                EXPECT_FALSE(f->DamageVFX()->ActiveSelf()) << name;
            } else if (f->CurrentResistance() < f->FishData()->Resistance) {
                hitSeen.insert(name);
                Platform::Slider* bar = f->ResistanceSlider();
                ASSERT_NE(bar, nullptr) << name;
                EXPECT_TRUE(bar->GetSceneObject()->ActiveInHierarchy()) << name;
                EXPECT_NEAR(bar->Value(), f->CurrentResistance() / f->FishData()->Resistance, 1e-5f) << name;
                EXPECT_TRUE(f->DamageVFX()->ActiveInHierarchy()) << name;
            }
        }
    };
    const long screenshotFrame = 2180;
    while (Platform::Time::FrameCount() < screenshotFrame) {
        Frames(1);
        checkFrame();
    }
    EXPECT_GE(caughtSeen.size(), 2u);
    EXPECT_GT(hitSeen.size(), caughtSeen.size()) << "no fish was seen hit before its catch";

    Fishermen* crew = engine->FindFirstObjectOfType<Fishermen>();
    Boat* boat = engine->FindFirstObjectOfType<Boat>();
    ASSERT_TRUE(crew && boat);
    const auto& lines = crew->FishLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l && !l->IsIdle(); }))
        << "no line on a fish in the screenshot frame";
    int barsUp = 0;
    for (Fish* f : engine->FindObjectsOfType<Fish>())
        if (f->ResistanceSlider() && f->ResistanceSlider()->GetSceneObject()->ActiveInHierarchy()) ++barsUp;
    EXPECT_GT(barsUp, 0);
    EXPECT_GE(boat->FishContainers()[0]->GetFishList().size(), 2u);
    // The particles of a bar-carrying fish are really emitting, not only switched on.
    for (Fish* f : engine->FindObjectsOfType<Fish>())
        if (f->DamageVFX()->ActiveInHierarchy()) {
            EXPECT_GT(f->DamageVFX()->GetComponent<Platform::ParticleSystem>()->ParticleCount(), 0);
        }

    // The tour goes on through the school: more catches, the same rules on every frame.
    while (Platform::Time::FrameCount() < 2500) {
        Frames(1);
        checkFrame();
    }
    EXPECT_GE(caughtSeen.size(), 4u);
}

// The ring is authored at radius 1 on the crew's radius transform, so each FishingArea level grows
// it to that level's fishing radius, the same as the radius trigger.
TEST_F(FishingVisuals, TheFishingCircleMatchesTheFishingRadiusAtEveryAreaLevel) {
    Start();
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        if (level > 0) PlayerBoatController::AddUpgradeLevel("FishingArea");
        Frames(1);
        Boat* boat = engine->FindFirstObjectOfType<Boat>();
        Fishermen* crew = engine->FindFirstObjectOfType<Fishermen>();
        ASSERT_TRUE(boat && crew);
        const float want = boat->GetData()->FishingRadius;
        auto [lo, hi] = CircleRadiusRange(*crew);
        EXPECT_NEAR(lo, want, 0.01f * want);
        EXPECT_NEAR(hi, want, 0.01f * want);
        auto* sphere = crew->GetSceneObject()->GetComponentInChildren<Platform::SphereCollider>();
        EXPECT_NEAR(sphere->GetTransform()->LossyScale().x * sphere->Radius(), want, 1e-4f);
    }
    EXPECT_GT(engine->FindFirstObjectOfType<Boat>()->GetData()->FishingRadius, 8.0f);
}
