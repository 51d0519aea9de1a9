/*
 * Removes the selling hint once a fish has been sold, in this session or an earlier one. OnCreate
 * reads the stored flag and either destroys the object or joins the sale event; HandleSell sets
 * the flag and destroys it.
 */
#include "ui/FishStallTutorial.h"

#include "economy/FishStall.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void FishStallTutorial::OnCreate() {
    soldFirstTime = std::make_unique<PersistentBool>(SceneObjectExtensions::GetUniqueID(GetSceneObject()));
    if (soldFirstTime->Value()) {
        Platform::Engine::Get().Destroy(GetSceneObject());
        return;
    }
    FishStall::OnFishSold.Join<&FishStallTutorial::HandleSell>(this);
    joined_ = true;
}

void FishStallTutorial::OnDestroy() {
    // Raised on both paths, also when the hint was already done at load.
    OnComplete.Invoke();
    // joined_ is false when OnCreate found the flag set and returned before joining.
    if (joined_) FishStall::OnFishSold.Leave<&FishStallTutorial::HandleSell>(this);
    joined_ = false;
}

void FishStallTutorial::HandleSell(Platform::Transform*) {
    soldFirstTime->SetValue(true);
    Platform::Engine::Get().Destroy(GetSceneObject());
}

void FishStallTutorial::Register(Platform::TypeRegistry& r) {
    r.AddComponent<FishStallTutorial>("FishStallTutorial")
        .Field("OnComplete", &FishStallTutorial::OnComplete);
}

}  // namespace Corvale::Brinholt
