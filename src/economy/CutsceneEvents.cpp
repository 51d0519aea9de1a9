#include "economy/CutsceneEvents.h"

#include "flow/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void CutsceneEvents::OnFishermanCutsceneEnd() {
    {
        // The crew's new member and the state of the site whose cutscene this is (BuildingBuyer
        // stores it here) reach the store in one commit.
        Platform::Preferences::Transaction end;
        if (OnMustAddFisherman.HasSubscribers()) OnMustAddFisherman.Raise();
    }
    Platform::Engine::Get().Destroy(GetSceneObject());
    LevelManager::PauseGame(false);
    if (OnInteractionEnd.HasSubscribers()) OnInteractionEnd.Raise();
}

void CutsceneEvents::Register(Platform::TypeRegistry& r) {
    r.AddComponent<CutsceneEvents>("CutsceneEvents")
        .Operation("OnFishermanCutsceneEnd", &CutsceneEvents::OnFishermanCutsceneEnd);
}

}  // namespace Corvale::Brinholt
