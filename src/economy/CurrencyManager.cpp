#include "economy/CurrencyManager.h"

#include <climits>

#include "debug/HackerHelper.h"
#include "platform/MathUtil.h"
#include "platform/Preferences.h"
#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

int CurrencyManager::Currency() {
    CurrencyManager* m = Instance();
    return m ? m->currency : 0;
}

void CurrencyManager::SetCurrency(int value) {
    CurrencyManager* m = Instance();
    if (!m) return;
    if (OnCurrencyUpdate.HasSubscribers()) OnCurrencyUpdate.Raise(m->currency, value);
    m->currency = value;
    Store(value);
}

void CurrencyManager::Store(int value) { Platform::Preferences::SetInt(kCurrencyKey, value); }

void CurrencyManager::OnCreate() {
    // Spending never goes below 0: a negative or mistyped stored amount is damage, read as absent.
    currency = Platform::Preferences::GetInt(kCurrencyKey, startingCurrency, 0, INT_MAX);
    HackerHelper::OnMustHack.Join<&CurrencyManager::HandleHack>(this);
}

// Gives the display its first value (old and new equal) and stores a first run's starting amount.
void CurrencyManager::OnStart() {
    if (Instance() == this) SetCurrency(currency);
}

void CurrencyManager::OnDestroy() {
    if (CurrencyManager* m = Instance()) Store(m->currency);
    HackerHelper::OnMustHack.Leave<&CurrencyManager::HandleHack>(this);
}

void CurrencyManager::HandleHack(Hack hack) {
    switch (hack) {
        case Hack::LoseCurrency: SetCurrency(0); break;
        case Hack::MoreCurrency: SetCurrency(Platform::MathUtil::SaturatingAdd(Currency(), 100)); break;
        default: break;
    }
}

void CurrencyManager::Register(Platform::TypeRegistry& r) {
    r.AddComponent<CurrencyManager>("CurrencyManager").Field("startingCurrency", &CurrencyManager::startingCurrency);
}

}  // namespace Corvale::Brinholt
