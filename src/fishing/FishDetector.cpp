/*
 * Keeps the set of tagged fish inside a trigger volume and reports its changes between empty and
 * occupied. Trigger entries add a fish through HandleEnter; trigger exits and landings in a
 * container both end in Forget, which removes it.
 */
#include "fishing/FishDetector.h"

#include <algorithm>

#include "fishing/FishContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace Corvale::Brinholt {

using Platform::Ref;
using Platform::SceneObject;

void FishDetector::OnCreate() {
    FishContainer::OnFishReachContainer.Join<&FishDetector::HandleFishReachContainer>(this);
    joined_ = true;
}

void FishDetector::OnDestroy() {
    // Without a completed OnCreate there is no subscription to take back.
    if (!joined_) return;
    FishContainer::OnFishReachContainer.Leave<&FishDetector::HandleFishReachContainer>(this);
    joined_ = false;
}

void FishDetector::HandleEnter(SceneObject* other) {
    if (!other || !other->CompareTag("Fish")) return;
    // Fish destroyed while near drop out silently; they must not keep the list non-empty.
    std::erase_if(fishInRange, [](const Ref<SceneObject>& f) { return !f; });
    // Raised before the fish is added, so a handler that reads FishNear() here gets 0.
    if (fishInRange.empty() && OnFirstFish.HasSubscribers()) OnFirstFish.Raise();
    // A fish reported twice is held once, so the single erase in Forget is enough to remove it.
    if (std::none_of(fishInRange.begin(), fishInRange.end(),
                     [other](const Ref<SceneObject>& f) { return f.Get() == other; }))
        fishInRange.emplace_back(other);
}

void FishDetector::HandleExit(SceneObject* other) {
    if (!other || !other->CompareTag("Fish")) return;
    Forget(other);
}

void FishDetector::OnTriggerEnter(Platform::Collider* other) {
    if (other) HandleEnter(other->GetSceneObject());
}
void FishDetector::OnTriggerExit(Platform::Collider* other) {
    if (other) HandleExit(other->GetSceneObject());
}

void FishDetector::HandleFishReachContainer(Platform::Transform* fish) {
    if (fish) Forget(fish->GetSceneObject());
}

void FishDetector::Forget(SceneObject* fish) {
    auto it = std::find_if(fishInRange.begin(), fishInRange.end(),
                           [fish](const Ref<SceneObject>& f) { return f.Get() == fish; });
    // A fish that left the volume before landing is no longer listed, so its landing does not
    // raise OnNoFish a second time.
    if (it == fishInRange.end()) return;
    fishInRange.erase(it);
    if (fishInRange.empty() && OnNoFish.HasSubscribers()) OnNoFish.Raise();
}

void FishDetector::Register(Platform::TypeRegistry& r) {
    r.AddComponent<FishDetector>("FishDetector");
}

}  // namespace Corvale::Brinholt
