#pragma once
#include <memory>
#include <string>
#include <vector>

#include "boat/BoatData.h"
#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"
#include "platform/core/Template.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace Platform {
class Animator;
class RigidBody;
class SceneObject;
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

class FishContainer;
class Fishermen;

// The boat: turns and drives its body from a 2D steering input with a speed that builds up over
// acceleratingDuration, shows its speed on the hull animation and the sail, owns the towed chain of
// cargo containers and routes every caught or collected fish into the first container that is not
// full. Works on a private copy of its BoatData, which upgrades change.
class Boat : public Platform::Component {
public:
    // Addressed: this fish must fly into this container.
    static inline Platform::StaticEvent<FishContainer*, Platform::SceneObject*> OnMustMoveToContainer;

    // One physics step of turning toward a unit direction d from the unit heading f.
    struct Turn {
        Platform::Quaternion rotation;      // the new heading (yaw only)
        Platform::Vector3 angularVelocity;  // set on the body while turning; unchanged when snapped
        bool snapped = false;               // the remaining chord was within one step
        float remaining = 0.0f;             // |d - f'|: 0 when snapped
    };
    static Turn RotateStep(Platform::Vector3 forward, Platform::Vector3 d, float rotateSpeed, float dt);
    // The allowed speed after one frame of build-up (or die-down) of dt seconds.
    static float BuildUpSpeed(float current, bool moved, const BoatData& data, float dt);
    // Where the next container of the chain goes: one `distance` straight behind the last
    // container's body (position P, forward F), at the height y of the last container's root.
    struct ChainPose {
        Platform::Vector3 position;
        Platform::Quaternion rotation;
    };
    static ChainPose NextContainerPose(Platform::Vector3 P, Platform::Vector3 F, float y, float distance);

    // Free slots of the whole chain (sum of limits minus used slots); can be 0 or negative.
    int SpaceInCargo() const;
    // The fish of every container, in chain order; a new list on every call.
    std::vector<Platform::Transform*> GetFishList() const;
    // The private copy that upgrades change.
    BoatData* GetData() { return ownData_.get(); }
    const std::vector<Platform::Ref<FishContainer>>& FishContainers() const { return fishContainers; }
    float CurrentBoatSpeed() const { return currentBoatSpeed; }
    bool Moved() const { return moved; }
    Fishermen* Crew() const { return fishermen.Get(); }

    // Passes the numbers to the crew and grows the chain to CargoCapacity containers (never shrinks);
    // containers new to the chain then lay in the catch stored for their place by an earlier run.
    void HandleUpdateBoatData();
    // Steers with a 2D input (joystick x to world x, y to world z); once per physics step.
    void Move(Platform::Vector2 input);
    // A fish handed over by an idle stall: into the first container with room, or destroyed.
    void HandleFishCollect(Platform::SceneObject* fish);

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void HandleFishCaught(Fishermen* crew, Platform::SceneObject* fish);
    float RotateToDirection(Platform::Vector3 d);
    FishContainer* ChooseContainer() const;
    void GrowChain();
    void KeepCargo();

    const BoatData* data = nullptr;
    Platform::TemplateRef fishContainerTemplate;
    std::vector<Platform::Ref<FishContainer>> fishContainers;
    float fishContainersDistance = 5.0f;
    Platform::Ref<Platform::Animator> boatAnimator;
    Platform::Ref<Platform::SceneObject> sail;  // a mesh with blend shape 0 = sail filled by wind
    bool useSail = true;
    Platform::Ref<Fishermen> fishermen;
    float currentBoatSpeed = 0.0f;
    bool moved = false;
    bool isFixedUpdate = false;
    Platform::Ref<Platform::RigidBody> rb;

    std::unique_ptr<BoatData> ownData_;
    std::string cargoKeyBase_;  // per-scene key of the chain's catch, + the container's place
    bool joined_ = false;
};

}  // namespace Corvale::Brinholt
