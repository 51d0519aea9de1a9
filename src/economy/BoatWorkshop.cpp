/*
 * Turns the Player entering or leaving the interaction circle into static requests to show or hide
 * the upgrade screen, and each bought upgrade into an "Interaction" animation trigger. OnCreate
 * joins the three handlers and OnDestroy takes them off again.
 */
#include "economy/BoatWorkshop.h"

#include "economy/UpgradeScreen.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerEventSender.h"

namespace Corvale::Brinholt {

namespace {
// A null collider counts as not the player, so the handlers need no check of their own.
bool IsPlayer(Platform::Collider* other) {
    return other && other->GetSceneObject()->CompareTag("Player");
}
}  // namespace

void BoatWorkshop::OnCreate() {
    if (Platform::TriggerEventSender* circle = interactionCircle.Get()) {
        circle->OnEnter.Join<&BoatWorkshop::HandleCircleEnter>(this);
        circle->OnExit.Join<&BoatWorkshop::HandleCircleExit>(this);
    }
    UpgradeScreen::OnUpgradeBought.Join<&BoatWorkshop::HandleUpgradeBought>(this);
    joined_ = true;
}

void BoatWorkshop::OnDestroy() {
    // Without a finished OnCreate there is nothing to leave.
    if (!joined_) return;
    if (Platform::TriggerEventSender* circle = interactionCircle.Get()) {
        circle->OnEnter.Leave<&BoatWorkshop::HandleCircleEnter>(this);
        circle->OnExit.Leave<&BoatWorkshop::HandleCircleExit>(this);
    }
    // This event is static and outlives the workshop, so the handler must not stay joined.
    UpgradeScreen::OnUpgradeBought.Leave<&BoatWorkshop::HandleUpgradeBought>(this);
    joined_ = false;
}

void BoatWorkshop::HandleCircleEnter(Platform::Collider* other) {
    // With no subscriber the entry is dropped, not kept for a later one.
    if (IsPlayer(other) && OnMustShowUpgradeScreen.HasSubscribers()) OnMustShowUpgradeScreen.Raise();
}

void BoatWorkshop::HandleCircleExit(Platform::Collider* other) {
    if (IsPlayer(other) && OnMustHideUpgradeScreen.HasSubscribers()) OnMustHideUpgradeScreen.Raise();
}

void BoatWorkshop::HandleUpgradeBought() {
    if (Platform::Animator* a = animator.Get()) a->SetTrigger("Interaction");
}

void BoatWorkshop::Register(Platform::TypeRegistry& r) {
    r.AddComponent<BoatWorkshop>("BoatWorkshop")
        .Field("animator", &BoatWorkshop::animator)
        .Field("interactionCircle", &BoatWorkshop::interactionCircle);
}

}  // namespace Corvale::Brinholt
