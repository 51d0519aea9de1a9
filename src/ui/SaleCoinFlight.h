#pragma once
#include "platform/core/Component.h"

namespace Platform {
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt::CoinUI {

// Asks the currency display to fly coins for each fish sold: the fish's sell value, from the
// stall nearest to the fish (the one it is flying to), through the currency's fly event. It only
// shows the payment; the stall pays.
class SaleCoinFlight : public Platform::Component {
public:
    void HandleFishSold(Platform::Transform* fish);

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace Corvale::Brinholt::CoinUI
