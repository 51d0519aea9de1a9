#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "boat/Boat.h"
#include "fishing/FishContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/GameStartFixture.h"
#include "ui/TapToPlay.h"

using namespace Corvale::Brinholt;
using Platform::InputEvent;
using Platform::Vector3;

namespace {

// A level opened on its own (as `--scene` does), its prompt dismissed by a swipe.
class ContainerChain : public Testing::GameStartFixture {
protected:
    void Open(const std::string& level) {
        OpenLevel(level);
        Frame({InputEvent::TouchDown(0.3, 0.5)});
        Frame({InputEvent::TouchMove(0.5, 0.5)});
        Frame({InputEvent::TouchUp(0.5, 0.5)});
        boat = engine->FindFirstObjectOfType<Boat>();
        ASSERT_NE(boat, nullptr);
    }
    static float Flat(Vector3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }
    Boat* boat = nullptr;
};

}  // namespace

// The boat runs onto a piece of land and turns on the spot to leave it: its towed chain sweeps
// round behind it, over the land. Containers without a solid hull sailed through it (3.5 units
// inside the shore of Level 8's first islet, 3.3 inside Level 1's house islet); they now stay
// about their half-width (1.3) off the land's shore sphere.
TEST_F(ContainerChain, TurningAwayFromLandLeavesTheChainOnTheWater) {
    struct Case {
        const char* level;
        const char* land;
    };
    for (const Case& c : {Case{"Level8", "Sites/HouseSite1/Islet"}, Case{"Level2", "Islands/Harbour Island"},
                          Case{"Level1", "Sites/HouseSite/Islet"}}) {
        SCOPED_TRACE(c.level);
        Open(c.level);
        Platform::SceneObject* land = ObjectAt(c.land);
        ASSERT_NE(land, nullptr);
        const Platform::Bounds shore = land->GetComponent<Platform::SphereCollider>()->WorldBounds();
        const Vector3 centre = shore.center;
        const float radius = shore.extents.x;
        // From open water straight onto the shore, bumping it, then a turn on the spot away from it:
        // the boat swings round, its chain sweeps round behind it, over the land.
        PlaceBoat(boat, centre + Vector3(0, 0, -(radius + 12.0f)));
        float closest = 1e9f;
        for (int frame = 0; frame < 60 * 8; ++frame) {
            const float toward = frame < 60 * 4 ? 1.0f : -1.0f;
            Frame({InputEvent::Joystick(0, toward)});
            for (auto& ref : boat->FishContainers()) {
                const FishContainer* container = ref.Get();
                ASSERT_NE(container, nullptr);
                closest = std::min(
                    closest,
                    Flat(container->GetContainerRigidbody()->GetTransform()->Position() - centre) - radius);
            }
        }
        EXPECT_GT(closest, 0.8f) << "a container came within " << closest << " of " << c.land << "'s shore";
    }
}
