#pragma once
#include "debug/Hack.h"
#include "economy/BaseInstance.h"
#include "platform/core/StaticEvent.h"
#include "platform/core/Vector3.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// The player's one amount of currency, shared by every level and kept between runs under the
// global store key "Currency" (no scene prefix). Every write announces itself before it is stored,
// so a handler of OnCurrencyUpdate that reads Currency() still sees the old amount. Writes take any
// int: callers test what they can afford before they subtract.
// One CurrencyManager in every level scene; the next level's manager reads what this one stored.
class CurrencyManager : public BaseInstance<CurrencyManager> {
public:
    static constexpr const char* kCurrencyKey = "Currency";
    // The amount is kept within 0..kMaxCurrency, so no sum of amounts and sell values overflows.
    static constexpr int kMaxCurrency = 1'000'000'000;

    // (old amount, new amount), on every write, also when the amount does not change.
    static inline Platform::StaticEvent<int, int> OnCurrencyUpdate;
    // Asks the currency display to fly coins from a world position; nothing in the game raises it.
    static inline Platform::StaticEvent<int, Platform::Vector3> OnCurrencyFly;

    // Without a manager in the loaded scenes the amount reads 0 and writes are dropped.
    static int Currency();
    // Takes any int; an amount outside 0..kMaxCurrency is written clamped, with a warning.
    static void SetCurrency(int value);
    // Currency() + delta without overflow (the sum is taken in 64 bits, then clamped as above).
    static void AddCurrency(int delta);

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void HandleHack(Hack hack);
    static void Store(int value);
    // The stored amount as something sound: absent or not an int -> startingCurrency; outside
    // 0..kMaxCurrency -> clamped, with one warning naming the key.
    int LoadStored() const;

    int startingCurrency = 0;
    int currency = 0;
};

}  // namespace Corvale::Brinholt
