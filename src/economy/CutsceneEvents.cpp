#include "economy/CutsceneEvents.h"

#include "flow/LevelManager.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void CutsceneEvents::OnFishermanCutsceneEnd() {
    if (OnMustAddFisherman.HasSubscribers()) OnMustAddFisherman.Raise();
    Platform::Engine::Get().Destroy(GetSceneObject());
    LevelManager::PauseGame(false);
    if (OnInteractionEnd.HasSubscribers()) OnInteractionEnd.Raise();
}

void CutsceneEvents::Register(Platform::TypeRegistry& r) {
    r.AddComponent<CutsceneEvents>("CutsceneEvents").Operation("OnFishermanCutsceneEnd", &CutsceneEvents::OnFishermanCutsceneEnd);
}

}  // namespace Corvale::Brinholt
