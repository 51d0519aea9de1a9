#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"
#include "platform/physics/ITriggerListener.h"

namespace Platform {
class SceneObject;
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// A wide trigger volume around the player's boat that tells when the first fish comes near and
// when none is near any more (the camera switches rigs on it). A caught fish loses its tag, so its
// leaving is noticed when it lands in a container instead.
class FishDetector : public Platform::Component, public Platform::ITriggerListener {
public:
    static inline Platform::StaticEvent<> OnFirstFish;
    static inline Platform::StaticEvent<> OnNoFish;

    // The volume's callbacks: a collider (its scene object) entered or left.
    void HandleEnter(Platform::SceneObject* other);
    void HandleExit(Platform::SceneObject* other);
    void OnTriggerEnter(Platform::Collider* other) override;
    void OnTriggerExit(Platform::Collider* other) override;

    size_t FishNear() const { return fishInRange.size(); }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void HandleFishReachContainer(Platform::Transform* fish);
    void Forget(Platform::SceneObject* fish);

    std::vector<Platform::Ref<Platform::SceneObject>> fishInRange;
    bool joined_ = false;
};

}  // namespace Corvale::Brinholt
