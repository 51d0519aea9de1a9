/*
 * Maps a value and a relative size to the anchors of a handle, and pointer drags back to a value.
 * OnDrag turns a movement into a value change, SetValue clamps and stores it, Apply moves the
 * handle, and only then does the callback run, so listeners see the finished state.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void Scrollbar::Register(TypeRegistry& r) {
    auto b = r.AddComponent<Scrollbar>("Scrollbar");
    Selectable::AddFields(b);
    b.Field("value", &Scrollbar::value)
        .Field("size", &Scrollbar::size)
        .EnumField("direction", &Scrollbar::direction,
                   {{"BottomToTop", Direction::BottomToTop},
                    {"TopToBottom", Direction::TopToBottom},
                    {"LeftToRight", Direction::LeftToRight},
                    {"RightToLeft", Direction::RightToLeft}})
        .Field("handleRect", &Scrollbar::handleRect)
        .Operation("SetValue", &Scrollbar::SetValue);
}

void Scrollbar::OnCreate() {
    Selectable::OnCreate();
    Apply();
}

void Scrollbar::SetValue(float v) {
    v = MathUtil::Clamp01(v);
    bool changed = v != value;
    value = v;
    Apply();
    // Setting the same value again stays silent, so a listener that writes the value back does not
    // loop.
    if (changed && onValueChanged) onValueChanged(value);
}

void Scrollbar::SetSize(float s) {
    size = MathUtil::Clamp01(s);
    Apply();
}

void Scrollbar::Apply() {
    RectTransform* h = handleRect.Get();
    if (!h) return;
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::TopToBottom || direction == Direction::RightToLeft;
    float v = reverse ? 1 - value : value;
    // The handle's start moves over the 1 - size left free: with size 0.2, value 1 gives 0.8 to
    // 1.0 and value 0.5 gives 0.4 to 0.6.
    float lo = v * (1 - size), hi = lo + size;
    if (vertical)
        h->SetAnchors({0, lo}, {1, hi});
    else
        h->SetAnchors({lo, 0}, {hi, 1});
}

void Scrollbar::OnBeginDrag(Vector2) {}

void Scrollbar::OnDrag(Vector2, Vector2 delta) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || size >= 1) return;
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::TopToBottom || direction == Direction::RightToLeft;
    // The pointer delta in the bar's own units, along its axis.
    Vector3 d = GetTransform()->InverseTransformDirection({delta.x, delta.y, 0});
    Vector3 s = GetTransform()->LossyScale();
    float along = vertical ? d.y / (s.y != 0 ? s.y : 1) : d.x / (s.x != 0 ? s.x : 1);
    // Free travel of the handle: a bar 200 long with size 0.2 leaves 160, so a drag of 16 units
    // changes the value by 0.1.
    float length = (vertical ? rt->Size().y : rt->Size().x) * (1 - size);
    if (length <= 0) return;
    SetValue(value + (reverse ? -along : along) / length);
}

}  // namespace Platform
