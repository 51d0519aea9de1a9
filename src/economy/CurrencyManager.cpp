/*
 * Holds the amount in memory and writes it through to Preferences. OnCreate loads it, OnStart
 * sends it once through SetCurrency, and AddCurrency and HandleHack end in SetCurrency too, so
 * clamping, announcing and storing keep one order. The static calls act on whatever manager
 * Instance() returns, not on a particular object.
 */
#include "economy/CurrencyManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "debug/HackerHelper.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

int CurrencyManager::Currency() {
    CurrencyManager* m = Instance();
    return m ? m->currency : 0;
}

void CurrencyManager::SetCurrency(int value) {
    CurrencyManager* m = Instance();
    if (!m) return;
    if (value < 0 || value > kMaxCurrency) {
        Platform::Log::Warning("Currency: " + std::to_string(value) + " is outside 0.." +
                               std::to_string(kMaxCurrency) + "; " +
                               (value < 0 ? "0" : std::to_string(kMaxCurrency)) + " is kept");
        value = std::clamp(value, 0, kMaxCurrency);
    }
    // A handler must not write the amount itself: this call goes on to assign and store its own
    // value afterwards, overwriting the nested write.
    if (OnCurrencyUpdate.HasSubscribers()) OnCurrencyUpdate.Raise(m->currency, value);
    m->currency = value;
    Store(value);
}

void CurrencyManager::AddCurrency(int delta) {
    if (!Instance()) return;
    // 1,000,000,000 plus a delta of 2,000,000,000 is 3,000,000,000, too large for an int; it is
    // cut to INT32_MAX here and to kMaxCurrency in SetCurrency.
    const int64_t sum = static_cast<int64_t>(Currency()) + delta;
    SetCurrency(static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

int CurrencyManager::LoadStored() const {
    using Platform::Preferences;
    if (!Preferences::HasKey(kCurrencyKey)) return startingCurrency;
    // Another type of entry answers every int read with the default (the store says so once).
    if (Preferences::GetInt(kCurrencyKey, -1) == -1 && Preferences::GetInt(kCurrencyKey, -2) == -2)
        return startingCurrency;
    // A real stored -1 gets this far, because it answers -1 to the second probe as well; it is
    // then clamped to 0.
    const int v = Preferences::GetInt(kCurrencyKey);
    if (v >= 0 && v <= kMaxCurrency) return v;
    const int kept = std::clamp(v, 0, kMaxCurrency);
    Platform::Log::Warning(std::string("Currency: stored \"") + kCurrencyKey + "\" = " + std::to_string(v) +
                           " is outside 0.." + std::to_string(kMaxCurrency) + "; " + std::to_string(kept) +
                           " is used");
    return kept;
}

void CurrencyManager::Store(int value) {
    Platform::Preferences::SetInt(kCurrencyKey, value);
}

void CurrencyManager::OnCreate() {
    // Memory only: a clamped or starting amount reaches the store when OnStart writes it back.
    currency = LoadStored();
    HackerHelper::OnMustHack.Join<&CurrencyManager::HandleHack>(this);
}

// Gives the display its first value (old and new equal) and stores a first run's starting amount.
void CurrencyManager::OnStart() {
    if (Instance() == this) SetCurrency(currency);
}

void CurrencyManager::OnDestroy() {
    // Stores the amount of the current instance, which need not be this object.
    if (CurrencyManager* m = Instance()) Store(m->currency);
    HackerHelper::OnMustHack.Leave<&CurrencyManager::HandleHack>(this);
}

void CurrencyManager::HandleHack(Hack hack) {
    switch (hack) {
        case Hack::LoseCurrency:
            SetCurrency(0);
            break;
        case Hack::MoreCurrency:
            AddCurrency(100);
            break;
        default:
            break;
    }
}

void CurrencyManager::Register(Platform::TypeRegistry& r) {
    // The running amount is not a field here, since it comes from the store.
    r.AddComponent<CurrencyManager>("CurrencyManager")
        .Field("startingCurrency", &CurrencyManager::startingCurrency);
}

}  // namespace Corvale::Brinholt
