/*
 * Turns pointer positions into a value and the value into anchors for a fill and a handle. A press
 * or drag runs SetFromPointer, SetNormalizedValue and SetValue in turn; SetValue limits and stores
 * the value, calls Apply and tells the listener last. The pointer's position sets the value
 * directly, so a press on the bar jumps there.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void Slider::Register(TypeRegistry& r) {
    auto b = r.AddComponent<Slider>("Slider");
    Selectable::AddFields(b);
    b.Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .EnumField("direction", &Slider::direction,
                   {{"LeftToRight", SliderDirection::LeftToRight},
                    {"RightToLeft", SliderDirection::RightToLeft},
                    {"BottomToTop", SliderDirection::BottomToTop},
                    {"TopToBottom", SliderDirection::TopToBottom}})
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Operation("SetValue", &Slider::SetValue);
}

void Slider::OnCreate() {
    Selectable::OnCreate();
    SetValue(value);
    Apply();
}

void Slider::SetValue(float v) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN is unequal even to itself, so once stored it would count as a change on every call.
    if (std::isnan(v)) v = lo;
    v = MathUtil::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value;
    value = v;
    Apply();
    if (changed && onValueChanged) onValueChanged(value);
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Also holds for reversed bounds: min 10, max 0 and value 2.5 give -7.5 / -10 = 0.75.
    return MathUtil::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * MathUtil::Clamp01(n));
}

void Slider::Apply() {
    float n = NormalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    if (RectTransform* f = fillRect.Get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        float& lo = vertical ? mn.y : mn.x;
        float& hi = vertical ? mx.y : mx.x;
        // At 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        if (reverse)
            lo = 1 - n;
        else
            hi = n;
        f->SetAnchors(mn, mx);
    }
    if (RectTransform* h = handleRect.Get()) {
        float at = reverse ? 1 - n : n;
        // Both anchors meet along the axis, so the value moves the handle without stretching it.
        Vector2 mn = vertical ? Vector2{0, at} : Vector2{at, 0};
        Vector2 mx = vertical ? Vector2{1, at} : Vector2{at, 1};
        h->SetAnchors(mn, mx);
    }
}

void Slider::SetFromPointer(Vector2 px) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Vector3 local = GetTransform()->InverseTransformPoint({px.x, px.y, 0});
    UiRect r = rt->Rect();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // A bar 200 wide with r.x -100 and the pointer at local x -50 gives 0.25. Results past the
    // ends are left for SetNormalizedValue to clamp, and a rectangle with no length gives 0
    // instead of a division by zero.
    float t = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0)
                       : (r.width > 0 ? (local.x - r.x) / r.width : 0);
    SetNormalizedValue(reverse ? 1 - t : t);
}

void Slider::OnPointerDown(Vector2 p) {
    Selectable::OnPointerDown(p);
    SetFromPointer(p);
}

void Slider::OnDrag(Vector2 p, Vector2) {
    SetFromPointer(p);
}

}  // namespace Platform
