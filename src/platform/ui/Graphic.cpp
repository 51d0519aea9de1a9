/*
 * Gives drawable elements their rectangle, draw colour and world points, and keeps the tint's
 * cross-fade as two colours, a start time and a duration. While a fade is stored, tint_ holds its
 * starting colour.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

UiRect Graphic::LocalRect() const {
    if (auto* rt = GetComponent<RectTransform>()) return rt->Rect();
    return {};
}

Color Graphic::DrawColor(const UiNode& node) const {
    Color c = color * tint_;
    c.a *= node.alpha;
    return c;
}

double Graphic::FadeClock() const {
    if (!Engine::Current()) return 0;
    return fadeRealTime_ ? Engine::Get().RealTimeNow() : static_cast<double>(Time::GameTime());
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Read before any fade field changes, so a fade that interrupts another starts from the blend
    // reached so far.
    Color from = Tint();
    if (!useAlpha) target.a = from.a;
    if (duration <= 0) {
        SetTint(target);
        return;
    }
    tint_ = from;
    fadeTarget_ = target;
    fadeRealTime_ = ignoreTimeScale;
    // FadeClock() reads fadeRealTime_, so the clock must be chosen first.
    fadeStart_ = FadeClock();
    fadeDuration_ = duration;
    fading_ = true;
}

bool Graphic::IsFading() const {
    // fading_ stays set once the time is up; the clock decides.
    return fading_ && FadeClock() - fadeStart_ < fadeDuration_;
}

Color Graphic::FadedTint() const {
    double t = (FadeClock() - fadeStart_) / fadeDuration_;
    return Color::Lerp(tint_, fadeTarget_, static_cast<float>(t));
}

Vector3 Graphic::ToWorld(Vector2 local) const {
    return GetTransform()->TransformPoint({local.x, local.y, 0});
}

}  // namespace Platform
