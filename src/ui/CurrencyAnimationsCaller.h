#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Animator;
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// Plays the counter's short animations: "Increasing" for each fish sold, "Decreasing" for each
// unit paid into a building site and for each upgrade bought, on the animator of its own object.
class CurrencyAnimationsCaller : public Platform::Component {
public:
    void HandleFishSold(Platform::Transform* fish);
    void HandleLoseCurrency();
    void HandleUpgradeBought();

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Trigger(const char* name);

    Platform::Ref<Platform::Animator> animator;
};

}  // namespace Corvale::Brinholt
