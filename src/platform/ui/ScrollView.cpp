/*
 * Slides tall content behind a viewport and keeps a scroll bar in step. Drags, wheel steps and bar
 * changes all end in SetVerticalNormalizedPosition, which clamps the position and calls Apply to
 * move the content and update the bar. The bar reports its own changes through a callback hooked
 * up in OnStart, and applying_ breaks that loop.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace Platform {

void ScrollView::Register(TypeRegistry& r) {
    r.AddComponent<ScrollView>("ScrollView")
        .Field("content", &ScrollView::content)
        .Field("viewport", &ScrollView::viewport)
        .Field("verticalScrollbar", &ScrollView::verticalScrollbar)
        .Field("vertical", &ScrollView::vertical)
        .Field("scrollSensitivity", &ScrollView::scrollSensitivity)
        .Field("verticalNormalizedPosition", &ScrollView::verticalNormalizedPosition)
        .Operation("SetVerticalNormalizedPosition", &ScrollView::SetVerticalNormalizedPosition);
}

RectTransform* ScrollView::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollView::OnStart() {
    if (Scrollbar* bar = verticalScrollbar.Get()) {
        Ref<ScrollView> self(this);
        // Replaces any callback the bar had. The lambda holds a Ref and checks it on each call,
        // because the bar can outlive this view.
        bar->onValueChanged = [self](float v) {
            if (ScrollView* s = self.Get())
                if (!s->applying_) s->SetVerticalNormalizedPosition(v);
        };
    }
    Apply();
}

void ScrollView::OnEnable() {
    RectTransform::LayoutChanged(GetComponent<RectTransform>());
}

float ScrollView::ScrollableHeight() const {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return 0;
    // Zero when the content fits; drag and wheel stop on that before dividing by it.
    return std::max(0.0f, c->Size().y - v->Size().y);
}

void ScrollView::SetVerticalNormalizedPosition(float v) {
    verticalNormalizedPosition = MathUtil::Clamp01(v);
    Apply();
}

void ScrollView::Apply() {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (c) c->MarkScrolledContent();
    if (c && v && vertical) {
        // Content top = viewport top + the hidden part above, in the viewport's space; the content
        // is normally a child of the viewport.
        UiRect vr = v->Rect();
        // With content 1000 high, a viewport of 400 and position 0.75, the content's top sits 0.25
        // * 600 = 150 above the viewport's top.
        float top = vr.y + vr.height + (1 - verticalNormalizedPosition) * ScrollableHeight();
        Transform* ct = c->GetTransform();
        Vector3 lp = ct->LocalPosition();
        // Distance from the content's pivot up to its top edge: 0 for pivot.y 1, half the height
        // for 0.5. The local position places the pivot, so this comes off the target.
        float contentTop = (1 - c->pivot.y) * c->Size().y;
        if (ct->Parent() == v->GetTransform()) {
            ct->SetLocalPosition({lp.x, top - contentTop, lp.z});
        } else {
            Vector3 world = v->GetTransform()->TransformPoint({0, top, 0});
            Vector3 inParent = ct->Parent() ? ct->Parent()->InverseTransformPoint(world) : world;
            ct->SetLocalPosition({lp.x, inParent.y - contentTop, lp.z});
        }
    }
    if (Scrollbar* bar = verticalScrollbar.Get()) {
        // SetValue may fire onValueChanged, which would otherwise call back into this method while
        // it is still running.
        applying_ = true;
        float total = c ? c->Size().y : 0;
        float shown = v ? v->Size().y : 0;
        bar->SetSize(total > 0 ? MathUtil::Clamp01(shown / total) : 1.0f);
        bar->SetValue(verticalNormalizedPosition);
        applying_ = false;
    }
}

void ScrollView::OnDrag(Vector2, Vector2 delta) {
    float h = ScrollableHeight();
    if (h <= 0) return;
    // Dividing by the scale gives canvas units: a delta of 60 at scale 2 is 30, and with 600
    // hidden that moves the position by 0.05.
    float scale = GetTransform()->LossyScale().y;
    // Dragging the content up shows what lies below it: toward position 0.
    SetVerticalNormalizedPosition(verticalNormalizedPosition - delta.y / (scale != 0 ? scale : 1) / h);
}

void ScrollView::OnScroll(float amount) {
    float h = ScrollableHeight();
    if (h <= 0) return;
    SetVerticalNormalizedPosition(verticalNormalizedPosition + amount * scrollSensitivity / h);
}

}  // namespace Platform
