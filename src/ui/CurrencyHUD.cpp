/*
 * Shows the currency amount and plays the coins that fly to it. The update event leads through
 * AnimateChange to CountRoutine, which rewrites the label frame by frame; the fly event places,
 * aims and times the particle emitter, then starts PlayFlyingCoins. Each path keeps its own
 * routine id, so restarting one does not stop the other. Initialize must have run before either
 * event can arrive.
 */
#include "ui/CurrencyHUD.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/CurrencyManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiProjection.h"
#include "utils/GenericCoroutines.h"

namespace Corvale::Brinholt::CoinUI {

void CurrencyHUD::OnCreate() {
    Initialize();
}

void CurrencyHUD::Initialize() {
    // Initialize is also a registered operation, so a call before or after OnCreate must not join
    // the events a second time.
    if (initialized) return;
    initialized = true;
    // With no `coins` set, coinVFX stays empty and CurrencyFlying returns early, while counting
    // still works.
    if (Platform::RectTransform* c = coins.Get()) coinVFX = c->GetComponent<Platform::ParticleSystem>();
    CurrencyManager::OnCurrencyUpdate.Join<&CurrencyHUD::CurrencyChanged>(this);
    CurrencyManager::OnCurrencyFly.Join<&CurrencyHUD::CurrencyFlying>(this);
}

void CurrencyHUD::OnDestroy() {
    if (!initialized) return;
    CurrencyManager::OnCurrencyUpdate.Leave<&CurrencyHUD::CurrencyChanged>(this);
    CurrencyManager::OnCurrencyFly.Leave<&CurrencyHUD::CurrencyFlying>(this);
}

void CurrencyHUD::CurrencyChanged(int oldValue, int newValue) {
    // With autoUpdate off the label changes only through direct calls of AnimateChange.
    if (autoUpdate) AnimateChange(oldValue, newValue, animationTime);
}

void CurrencyHUD::Show(int value) {
    if (Platform::TextLabel* label = currencyText.Get()) label->SetText(std::to_string(value));
}

void CurrencyHUD::AnimateChange(int from, int to, float time) {
    // Not only "inactive by itself": under an inactive parent no routine could run either, and the
    // change would be lost.
    if (!GetSceneObject()->ActiveInHierarchy()) {
        Show(to);
        return;
    }
    // Only the running count stops. Stopping the coins' routine too would leave the coins emitting
    // for good after the last sale of a run, whose payment arrives while they fly.
    StopRoutine(countRoutine_);
    countRoutine_ = StartRoutine(CountRoutine(from, to, time));
}

// Runs one step per frame, interpolating by game time since the start, so the length of a count
// does not depend on the frame rate.
Platform::Routine CurrencyHUD::CountRoutine(int from, int to, float time) {
    const float start = Platform::Time::GameTime();
    float elapsed = 0.0f;
    Show(from);
    for (bool first = true;; first = false) {
        // The first step is left out, so a count upward that ends in its first step fires no
        // trigger; counts downward fire none at all.
        if (!first && from < to)
            if (Platform::Animator* a = animator.Get()) a->SetTrigger("Increasing");
        // The test reads the elapsed time of the previous step, so `to` shows one frame after the
        // time is up.
        if (elapsed >= time) {
            // Writes the integer itself, free of float rounding. A time of zero ends here in the
            // first step, before the division by `time` below is reached.
            Show(to);
            co_return;
        }
        elapsed = Platform::Time::GameTime() - start;
        // From 10 to 20 over 1 second, 0.25 seconds in gives 12.5, shown as 12. The cap at 1 keeps
        // a long frame from counting past `to`.
        const float value =
            static_cast<float>(from) + static_cast<float>(to - from) * std::min(1.0f, elapsed / time);
        Show(static_cast<int>(value));
        co_await Platform::Routine::NextFrame();
    }
}

// Moves the emitter to the event's place, turns it toward the counter and sets how long each coin
// lives, in that order, since direction and distance are measured from the new place.
void CurrencyHUD::CurrencyFlying(int value, Platform::Vector3 worldPosition) {
    Platform::ParticleSystem* vfx = coinVFX.Get();
    Platform::RectTransform* emitter = coins.Get();
    if (!vfx || !emitter) return;
    vfx->GetSceneObject()->SetActive(true);
    // The point goes from world to screen to the emitter's parent rectangle, because a local
    // position is relative to the parent. If a camera, the parent or the projection is lacking,
    // the emitter stays put and the coins fly from there.
    if (const Platform::Camera* main = Platform::Camera::Main()) {
        const Platform::Vector3 screen = main->WorldToScreenPoint(worldPosition);
        Platform::Vector2 local;
        if (const Platform::RectTransform* parent = emitter->ParentRectTransform();
            parent && Platform::UiProjection::ScreenPointToLocalPointInRectangle(parent, {screen.x, screen.y},
                                                                                 cam.Get(), local))
            emitter->GetTransform()->SetLocalPosition({local.x, local.y, 0.0f});
    }
    const Platform::Vector3 d = GetTransform()->Position() - emitter->GetTransform()->Position();
    // Below a distance of 0.0001 there is no usable direction, so the old rotation stays.
    // Otherwise the emitter's up axis is turned toward the counter.
    if (d.SqrMagnitude() > 1e-8f)
        emitter->GetTransform()->SetRotation(
            Platform::Quaternion::FromToRotation(Platform::Vector3::Up(), d));
    // On a screen canvas world units are pixels; the curve is read in the canvas's own units, so
    // one curve fits every screen size.
    const float scale = std::fabs(GetTransform()->LossyScale().x);
    // A distance of 600 at scale 2 reads the curve at 300. A scale near zero would blow up the
    // division, so the raw distance is used instead.
    vfx->SetStartLifetime(lifeTimeCurve.Evaluate(scale > 1e-6f ? d.Magnitude() / scale : d.Magnitude()));
    // The old flight must end first, or its pending Stop would cut the new one short.
    StopRoutine(flightRoutine_);
    flightRoutine_ = StartRoutine(PlayFlyingCoins(value));
}

// Emits for as long as the rate needs to produce `value` coins: 30 coins at 10 per second take 3
// seconds. With a rate of zero there is no wait, and Stop follows Play directly.
Platform::Routine CurrencyHUD::PlayFlyingCoins(int value) {
    Platform::Ref<Platform::ParticleSystem> vfx = coinVFX;
    if (Platform::ParticleSystem* p = vfx.Get()) p->Play();
    const float rate = vfx.Get() ? vfx.Get()->EmissionRate() : 0.0f;
    if (rate > 0.0f)
        co_await CorvaleResources::CorvaleUtils::GenericCoroutines::WaitForSeconds(static_cast<float>(value) /
                                                                                   rate);
    // Fetched again, since the particle system may have gone during the wait.
    if (Platform::ParticleSystem* p = vfx.Get()) p->Stop();
}

void CurrencyHUD::Register(Platform::TypeRegistry& r) {
    r.AddComponent<CurrencyHUD>("CurrencyHUD")
        .Field("currencyText", &CurrencyHUD::currencyText)
        .Field("animationTime", &CurrencyHUD::animationTime)
        .Field("autoUpdate", &CurrencyHUD::autoUpdate)
        .Field("animator", &CurrencyHUD::animator)
        .Field("lifeTimeCurve", &CurrencyHUD::lifeTimeCurve)
        .Field("coins", &CurrencyHUD::coins)
        .Field("cam", &CurrencyHUD::cam)
        .Operation("Initialize", &CurrencyHUD::Initialize)
        .Operation("SetAnimationTime", &CurrencyHUD::SetAnimationTime);
}

}  // namespace Corvale::Brinholt::CoinUI
