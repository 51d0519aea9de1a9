/*
 * Turns a fish sale into a request for flying coins. It listens to the stall's sale event between
 * creation and destruction, works out the amount and the starting point, and raises the currency
 * fly event with both.
 */
#include "ui/SaleCoinFlight.h"

#include "economy/CurrencyManager.h"
#include "economy/FishStall.h"
#include "fishing/Fish.h"
#include "fishing/FishData.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt::CoinUI {

void SaleCoinFlight::OnCreate() {
    FishStall::OnFishSold.Join<&SaleCoinFlight::HandleFishSold>(this);
}

void SaleCoinFlight::OnDestroy() {
    FishStall::OnFishSold.Leave<&SaleCoinFlight::HandleFishSold>(this);
}

void SaleCoinFlight::HandleFishSold(Platform::Transform* fish) {
    if (!fish || !CurrencyManager::OnCurrencyFly.HasSubscribers()) return;
    const Fish* f = fish->GetSceneObject()->GetComponent<Fish>();
    // A fish without its component or data counts as 1.
    const int value = f && f->FishData() ? f->FishData()->SellValue : 1;
    // Stays the starting point when no stall is found.
    Platform::Vector3 from = fish->Position();
    // Negative means no stall yet, as a squared distance cannot be below zero; on a tie the first
    // stall stays.
    float best = -1.0f;
    for (FishStall* stall : Platform::Engine::Get().FindObjectsOfType<FishStall>()) {
        const float d = (stall->GetTransform()->Position() - fish->Position()).SqrMagnitude();
        if (best < 0.0f || d < best) {
            best = d;
            from = stall->GetTransform()->Position();
        }
    }
    CurrencyManager::OnCurrencyFly.Raise(value, from);
}

void SaleCoinFlight::Register(Platform::TypeRegistry& r) {
    r.AddComponent<SaleCoinFlight>("SaleCoinFlight");
}

}  // namespace Corvale::Brinholt::CoinUI
