/*
 * Turns game events into camera priorities: first fish and a forced move lead to the close rig, no
 * fish and the end of an interaction to the far one. No state is kept between events, so the
 * latest one decides the view.
 */
#include "boat/CameraManager.h"

#include "economy/BuildingBuyer.h"
#include "economy/CutsceneEvents.h"
#include "fishing/FishDetector.h"
#include "platform/camera/CameraRig.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

namespace {
// SwitchToClose is overloaded, so its bare name is ambiguous as a template argument; the typed
// constants pick one overload each.
constexpr void (CameraManager::*kClose)() = &CameraManager::SwitchToClose;
constexpr void (CameraManager::*kCloseAt)(Platform::Transform*) = &CameraManager::SwitchToClose;
}  // namespace

void CameraManager::OnCreate() {
    FishDetector::OnFirstFish.Join<kClose>(this);
    BuildingBuyer::OnPlayerMustMove.Join<kCloseAt>(this);
    FishDetector::OnNoFish.Join<&CameraManager::SwitchToFar>(this);
    BuildingBuyer::OnInteractionEnd.Join<&CameraManager::SwitchToFar>(this);
    CutsceneEvents::OnInteractionEnd.Join<&CameraManager::SwitchToFar>(this);
}

// Must mirror OnCreate join for join: the events are static and outlive this component.
void CameraManager::OnDestroy() {
    FishDetector::OnFirstFish.Leave<kClose>(this);
    BuildingBuyer::OnPlayerMustMove.Leave<kCloseAt>(this);
    FishDetector::OnNoFish.Leave<&CameraManager::SwitchToFar>(this);
    BuildingBuyer::OnInteractionEnd.Leave<&CameraManager::SwitchToFar>(this);
    CutsceneEvents::OnInteractionEnd.Leave<&CameraManager::SwitchToFar>(this);
}

// Both priorities are set in one call so the rigs never tie at 0 or 1; a missing rig is skipped.
void CameraManager::SetPriorities(int farPriority, int closePriority) {
    if (Platform::CameraRig* rig = farCamera.Get()) rig->SetPriority(farPriority);
    if (Platform::CameraRig* rig = closeCamera.Get()) rig->SetPriority(closePriority);
}

void CameraManager::SwitchToClose() {
    SetPriorities(0, 1);
}
void CameraManager::SwitchToClose(Platform::Transform*) {
    SetPriorities(0, 1);
}
void CameraManager::SwitchToFar() {
    SetPriorities(1, 0);
}

void CameraManager::Register(Platform::TypeRegistry& r) {
    r.AddComponent<CameraManager>("CameraManager")
        .Field("closeCamera", &CameraManager::closeCamera)
        .Field("farCamera", &CameraManager::farCamera)
        .Operation("SwitchToClose", kClose)
        .Operation("SwitchToFar", &CameraManager::SwitchToFar);
}

}  // namespace Corvale::Brinholt
