/*
 * Counts down the catches a hint waits for and destroys the hint's object when they are done. Both
 * fish events feed HandleFishCaught, which works either by a plain count or by striking fish off a
 * list.
 */
#include "ui/FishingTutorial.h"

#include <algorithm>

#include "fishing/Fish.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void FishingTutorial::OnCreate() {
    Fish::OnCaught.Join<&FishingTutorial::HandleFishCaught>(this);
    // Fish reported at load count like fresh catches, in both modes.
    Fish::OnLoadDestroy.Join<&FishingTutorial::HandleFishCaught>(this);
}

void FishingTutorial::OnDestroy() {
    OnComplete.Invoke();
    Fish::OnCaught.Leave<&FishingTutorial::HandleFishCaught>(this);
    Fish::OnLoadDestroy.Leave<&FishingTutorial::HandleFishCaught>(this);
}

void FishingTutorial::HandleFishCaught(Platform::SceneObject* fish, std::string) {
    if (catchesRequired > 0) {
        // Equality, not "at least", requests the destruction once: with 3 required, the third
        // catch does it and a fourth does not repeat it.
        if (++catches_ == catchesRequired) Platform::Engine::Get().Destroy(GetSceneObject());
        return;
    }
    // A null fish matches nothing, not even a list entry whose object is gone.
    auto it = std::find_if(
        fishRequired.begin(), fishRequired.end(),
        [fish](const Platform::Ref<Platform::SceneObject>& r) { return fish && r.Get() == fish; });
    if (it == fishRequired.end()) return;
    fishRequired.erase(it);
    if (fishRequired.empty()) Platform::Engine::Get().Destroy(GetSceneObject());
}

void FishingTutorial::Register(Platform::TypeRegistry& r) {
    r.AddComponent<FishingTutorial>("FishingTutorial")
        .Field("OnComplete", &FishingTutorial::OnComplete)
        .Field("fishRequired", &FishingTutorial::fishRequired)
        .Field("catchesRequired", &FishingTutorial::catchesRequired, Platform::FieldRange{0, 1000});
}

}  // namespace Corvale::Brinholt
