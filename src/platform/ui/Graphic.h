#pragma once
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace Platform {

struct DrawList;
struct UiNode;
struct UiRect;

// Base of the drawable interface elements (Image, TextLabel). The drawn colour is `color`
// times the tint a control sets (pressed, disabled) times the canvas groups' alpha.
// `raycastTarget` makes the element catch the pointer.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    void SetColor(Color c) { color = c; }
    Color GetColor() const { return color; }
    void SetAlpha(float a) { color.a = a; }
    // Set by controls for their press and disabled looks; ends a cross-fade under way.
    void SetTint(Color t) {
        tint_ = t;
        fading_ = false;
    }
    Color Tint() const { return fading_ ? FadedTint() : tint_; }
    // Fades the tint from its present value to `target` over `duration` seconds: of the real
    // (unscaled) clock when `ignoreTimeScale`, else of game time. Without `useAlpha` the tint's
    // alpha stays as it is. A duration of 0 or less sets it at once. Nothing runs per frame: the
    // tint is worked out from the clock when it is read.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    bool IsFading() const;
    // The element's rectangle (its RectTransform's, or an empty one at the pivot).
    UiRect LocalRect() const;

    virtual void BuildMesh(DrawList& out, const UiNode& node) = 0;

protected:
    Color DrawColor(const UiNode& node) const;
    Vector3 ToWorld(Vector2 local) const;

private:
    Color FadedTint() const;
    double FadeClock() const;
    Color tint_ = Color::White();
    // The fade under way: from tint_ to fadeTarget_, from fadeStart_ on the chosen clock.
    bool fading_ = false;
    bool fadeRealTime_ = true;
    Color fadeTarget_;
    double fadeStart_ = 0;
    float fadeDuration_ = 0;
};

}  // namespace Platform
