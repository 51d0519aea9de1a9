#pragma once
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector3.h"

namespace Platform {
class Animator;
class Camera;
class ParticleSystem;
class RectTransform;
class TextLabel;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt::CoinUI {

// The currency counter. With `autoUpdate` it counts to each new amount over `animationTime`
// seconds (truncated values, the trigger "Increasing" every frame of a count upward after the
// first), restarting from the event's old amount on every change; while its object is not active
// in the hierarchy it takes each change at once. It also flies coins, as particles of `coins`,
// from a point of the world to itself; a new count leaves a flight alone, a new flight replaces
// the running one.
class CurrencyHUD : public Platform::Component {
public:
    // Once: finds the coins' particle system, joins the currency's update and fly events.
    void Initialize();
    void AnimateChange(int from, int to, float time);
    void SetAnimationTime(float time) { animationTime = time; }
    bool IsAutoUpdated() const { return autoUpdate; }

    void CurrencyChanged(int oldValue, int newValue);
    void CurrencyFlying(int value, Platform::Vector3 worldPosition);

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Platform::Routine CountRoutine(int from, int to, float time);
    Platform::Routine PlayFlyingCoins(int value);
    void Show(int value);

    Platform::Ref<Platform::TextLabel> currencyText;
    float animationTime = 1.0f;
    bool autoUpdate = false;
    Platform::Ref<Platform::Animator> animator;
    Platform::AnimationCurve lifeTimeCurve;
    Platform::Ref<Platform::RectTransform> coins;
    Platform::Ref<Platform::Camera> cam;
    bool initialized = false;
    Platform::Ref<Platform::ParticleSystem> coinVFX;

    Platform::RoutineId countRoutine_;
    Platform::RoutineId flightRoutine_;
};

}  // namespace Corvale::Brinholt::CoinUI
