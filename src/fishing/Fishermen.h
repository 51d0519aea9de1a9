#pragma once
#include <optional>
#include <string>
#include <vector>

#include "flow/PersistentInt.h"
#include "platform/core/AddressedEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"
#include "platform/core/Template.h"

namespace Platform {
class Animator;
class Collider;
class SceneObject;
class TriggerEventSender;
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

class Boat;
class BoatData;
class FishLine;

// The fishing crew on a boat. Keeps a persistent crew size (per level scene), places one fisherman
// in each occupied crew slot, tracks the catchable fish inside its fishing radius (in order of
// entry) and, every frame, has fisherman i work on fish i: points its line at the fish, plays the
// fishing animation and deals Δt x fishingPower damage through OnDamageFish. It works on at most as
// many fish as it has members and as the boat has free cargo slots.
class Fishermen : public Platform::Component {
public:
    // Addressed: this fish takes this much damage now. Each fish joins under its own scene object,
    // so a raise reaches the addressee alone however many fish listen.
    static inline Platform::AddressedEvent<Platform::SceneObject*, float> OnDamageFish;
    // Addressed: this crew has caught this fish.
    static inline Platform::StaticEvent<Fishermen*, Platform::SceneObject*> OnFishCaught;

    // The crew slot the next fisherman takes; nullptr once every slot is taken.
    Platform::Transform* NextVacantSlot() const;
    // Fishing power and radius from the boat's numbers (the boat calls this).
    void HandleBoatDataUpdate(const BoatData& data);

    // The radius trigger's callbacks: a collider (its scene object) entered or left the radius.
    void HandleTriggerEnter(Platform::Collider* other);
    void HandleTriggerExit(Platform::Collider* other);
    // A fisherman's house was built: one more crew member, up to maxFishermen.
    void HandleNewFishermanHouse();

    int CrewSize() const;
    int FishingPower() const { return fishingPower; }
    const std::vector<Platform::Ref<Platform::SceneObject>>& FishInRange() const { return fishInRange; }
    const std::vector<Platform::Ref<FishLine>>& FishLines() const { return fishLines; }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void HandleFishCaught(Platform::SceneObject* fish, std::string fishName);
    void HandleFishReachContainer(Platform::Transform* fish);
    void UpdateFisherman();
    // Returns every line aimed at `fish` to its rod tip and stops those fishermen's animation.
    void ReleaseLinesOn(const Platform::Transform* fish);
    void SetFishing(size_t index, bool fishing);
    bool InRange(const Platform::SceneObject* fish) const;

    int maxFishermen = 1;
    bool useFishermenHouses = true;
    Platform::Ref<Platform::Transform> radius;
    Platform::Ref<Platform::Transform> startingPositions;
    Platform::Ref<Platform::TriggerEventSender> radiusTrigger;
    int fishingPower = 1;
    Platform::TemplateRef fishermanTemplate;
    Platform::Ref<Boat> boat;
    bool logDamageTicks = false;
    std::vector<Platform::Ref<Platform::SceneObject>> fishInRange;
    std::vector<Platform::Ref<FishLine>> fishLines;
    std::optional<PersistentInt> currentFishermen;
    std::optional<int> frameCrewSize_;  // this frame's read of currentFishermen; empty: not read yet
    std::vector<Platform::Ref<Platform::Animator>> fishermenModelsAnimators;
    bool joined_ = false;
};

}  // namespace Corvale::Brinholt
