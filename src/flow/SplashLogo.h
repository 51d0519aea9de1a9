#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class CanvasGroup;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// One logo of the splash sequence: invisible before its first frame, then, when run, a fade-in,
// a hold and a fade-out of its canvas group's alpha.
class SplashLogo : public Platform::Component {
public:
    // Plays the logo once: fade in over fadeDuration (the alpha keeps the last value below 1 that
    // it was given), hold for duration, fade out from 1 over fadeDuration, end at alpha 0. Steps
    // once per frame by the scaled frame time; ends early if the logo is destroyed.
    Platform::Routine Run();

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnStart() override;

private:
    static Platform::Routine Play(Platform::Ref<SplashLogo> self);
    void SetAlpha(float alpha);

    Platform::Ref<Platform::CanvasGroup> canvas;
    float fadeDuration = 1.0f;  // seconds, each fade
    float duration = 2.0f;      // seconds fully visible
};

}  // namespace Corvale::Brinholt
