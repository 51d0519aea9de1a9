/*
 * Drives the "+N" pop-up of a collected coin. Initialize joins the collectable event and hides the
 * holder; a collection then reaches ShowWithAnimation, which activates the holder, fires the
 * animator and writes the text. Show and Hide are registered as operations and only fire triggers
 * and text, without touching the holder's active state.
 */
#include "ui/CoinCollectedOnUI.h"

#include <string>

#include "economy/Collectable.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

namespace Corvale::Brinholt::CoinUI {

void CoinCollectedOnUI::OnCreate() {
    Initialize();
}

void CoinCollectedOnUI::Initialize() {
    // Both OnCreate and the registered operation can come here; without the guard the handler
    // would join twice and a visible holder would be hidden again.
    if (initialized) return;
    initialized = true;
    anim = GetComponent<Platform::Animator>();
    Collectable::OnCollectableCollected.Join<&CoinCollectedOnUI::ShowWithAnimation>(this);
    if (Platform::SceneObject* h = holder.Get()) h->SetActive(false);
}

void CoinCollectedOnUI::OnDestroy() {
    // Leaves only what Initialize joined.
    if (initialized) Collectable::OnCollectableCollected.Leave<&CoinCollectedOnUI::ShowWithAnimation>(this);
}

void CoinCollectedOnUI::SetValue(int value) {
    // The plus sign is a fixed prefix, so 5 reads "+5" and 0 reads "+0".
    if (Platform::TextLabel* t = valueText.Get()) t->SetText("+" + std::to_string(value));
}

void CoinCollectedOnUI::Trigger(const char* name) {
    if (Platform::Animator* a = anim.Get()) a->SetTrigger(name);
}

void CoinCollectedOnUI::ShowWithAnimation(int value, Platform::Vector3) {
    if (Platform::SceneObject* h = holder.Get()) h->SetActive(true);
    Trigger("punch");
    SetValue(value);
}

void CoinCollectedOnUI::Show(int value) {
    Trigger("active");
    SetValue(value);
}

void CoinCollectedOnUI::Hide() {
    Trigger("inactive");
}

void CoinCollectedOnUI::Register(Platform::TypeRegistry& r) {
    r.AddComponent<CoinCollectedOnUI>("CoinCollectedOnUI")
        .Field("holder", &CoinCollectedOnUI::holder)
        .Field("valueText", &CoinCollectedOnUI::valueText)
        .Operation("Initialize", &CoinCollectedOnUI::Initialize)
        .Operation("Show", &CoinCollectedOnUI::Show)
        .Operation("Hide", &CoinCollectedOnUI::Hide);
}

}  // namespace Corvale::Brinholt::CoinUI
