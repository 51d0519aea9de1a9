#include "flow/SplashLogo.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "utils/GenericCoroutines.h"

namespace Corvale::Brinholt {

namespace {
// How far one frame moves a fade; a fade of no length completes in one frame.
float FadeStep(float fadeDuration) {
    return fadeDuration > 0.0f ? Platform::Time::DeltaTime() / fadeDuration : 1.0f;
}
}  // namespace

void SplashLogo::OnStart() {
    SetAlpha(0.0f);
}

void SplashLogo::SetAlpha(float alpha) {
    if (Platform::CanvasGroup* group = canvas.Get()) group->SetAlpha(alpha);
}

Platform::Routine SplashLogo::Run() {
    return Play(Platform::Ref<SplashLogo>(this));
}

Platform::Routine SplashLogo::Play(Platform::Ref<SplashLogo> self) {
    // The routine may be owned by another component (the controller awaits it): re-check the logo
    // after every pause.
    for (float t = 0.0f; t < 1.0f;) {
        if (!self) co_return;
        self->SetAlpha(t);
        t += FadeStep(self->fadeDuration);
        co_await Platform::Routine::NextFrame();
    }
    if (!self) co_return;
    co_await CorvaleResources::CorvaleUtils::GenericCoroutines::WaitForSeconds(self->duration);
    for (float t = 0.0f; t < 1.0f;) {
        if (!self) co_return;
        self->SetAlpha(1.0f - t);
        t += FadeStep(self->fadeDuration);
        co_await Platform::Routine::NextFrame();
    }
    if (self) self->SetAlpha(0.0f);
}

void SplashLogo::Register(Platform::TypeRegistry& r) {
    r.AddComponent<SplashLogo>("SplashLogo")
        .Field("canvas", &SplashLogo::canvas)
        .Field("fadeDuration", &SplashLogo::fadeDuration)
        .Field("duration", &SplashLogo::duration);
}

}  // namespace Corvale::Brinholt
