/*
 * Turns sales and spending into animator triggers on the counter. OnCreate finds the animator and
 * joins three static events; their handlers pass a trigger name to Trigger, and OnDestroy leaves
 * the same three. No amount is read here, so the animation is the same for a large change as for a
 * small one.
 */
#include "ui/CurrencyAnimationsCaller.h"

#include "economy/BuildingBuyer.h"
#include "economy/FishStall.h"
#include "economy/UpgradeScreen.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void CurrencyAnimationsCaller::OnCreate() {
    animator = GetComponent<Platform::Animator>();
    FishStall::OnFishSold.Join<&CurrencyAnimationsCaller::HandleFishSold>(this);
    BuildingBuyer::OnLoseCurrency.Join<&CurrencyAnimationsCaller::HandleLoseCurrency>(this);
    UpgradeScreen::OnUpgradeBought.Join<&CurrencyAnimationsCaller::HandleUpgradeBought>(this);
}

void CurrencyAnimationsCaller::OnDestroy() {
    // Every Join in OnCreate needs its Leave here, as the events are static and outlive this
    // component.
    FishStall::OnFishSold.Leave<&CurrencyAnimationsCaller::HandleFishSold>(this);
    BuildingBuyer::OnLoseCurrency.Leave<&CurrencyAnimationsCaller::HandleLoseCurrency>(this);
    UpgradeScreen::OnUpgradeBought.Leave<&CurrencyAnimationsCaller::HandleUpgradeBought>(this);
}

void CurrencyAnimationsCaller::Trigger(const char* name) {
    // Without an animator on the object the events are ignored.
    if (Platform::Animator* a = animator.Get()) a->SetTrigger(name);
}

void CurrencyAnimationsCaller::HandleFishSold(Platform::Transform*) {
    Trigger("Increasing");
}
void CurrencyAnimationsCaller::HandleLoseCurrency() {
    Trigger("Decreasing");
}
void CurrencyAnimationsCaller::HandleUpgradeBought() {
    Trigger("Decreasing");
}

void CurrencyAnimationsCaller::Register(Platform::TypeRegistry& r) {
    r.AddComponent<CurrencyAnimationsCaller>("CurrencyAnimationsCaller");
}

}  // namespace Corvale::Brinholt
