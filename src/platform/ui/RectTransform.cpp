#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cassert>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayoutGroup.h"

namespace Platform {

namespace {
// Bumped by every change that can alter a resolved size; a rectangle resolved at an older epoch is
// resolved again when next asked for. Starts above every element's zero.
uint64_t gEpoch = 1;
int gScreenWidth = -1, gScreenHeight = -1;
}  // namespace

uint64_t RectTransform::LayoutEpoch() {
    if (Screen::Width() != gScreenWidth || Screen::Height() != gScreenHeight) {
        gScreenWidth = Screen::Width();
        gScreenHeight = Screen::Height();
        ++gEpoch;
    }
    return gEpoch;
}

void RectTransform::LayoutChanged(const RectTransform* rt) {
    ++gEpoch;
    if (rt) Canvas::MarkRootOf(rt->GetTransform());
}

void RectTransform::TransformEdited(Transform& t, Transform::InterfaceEdit what) {
    auto* rt = t.GetSceneObject()->GetComponent<RectTransform>();
    if (!rt) return;
    if (what == Transform::InterfaceEdit::Hierarchy) {
        // The old root is laid out again too: its element is gone from it.
        if (RectTransform* old = rt->markedParent_.Get()) Canvas::MarkRootOf(old->GetTransform());
        LayoutChanged(rt);
        rt->markedParent_ = rt->ParentRectTransform();
        return;
    }
    // A root's own pose only matters to a screen canvas, which the layout pass places. Rotating,
    // scaling or moving an inner element changes no rectangle (sizes and anchor points follow the
    // parents' sizes, never positions); only the layout group on its parent, or the scroll view
    // whose content it is, would put a moved element back (a compass or an arrow that follows its
    // target over the screen lays nothing out).
    if (!rt->ParentRectTransform()) {
        if (Canvas::IsScreenRoot(rt)) Canvas::MarkRootOf(&t);
        return;
    }
    if (what == Transform::InterfaceEdit::Position && rt->PlacedByLayout()) Canvas::MarkRootOf(&t);
}

const Canvas* RectTransform::OwnCanvas() const {
    if (canvasAnsweredAt_ != SceneObject::HierarchyEdits()) [[unlikely]] {
        canvas_ = GetComponent<Canvas>();
        canvasAnsweredAt_ = SceneObject::HierarchyEdits();
    }
    assert(canvas_ == GetComponent<Canvas>() && "a kept canvas is the object's now");
    return canvas_;
}

bool RectTransform::PlacedByLayout() const {
    const Transform* parent = GetTransform()->Parent();
    return scrolledContent_ || (parent && parent->GetSceneObject()->GetComponent<HorizontalLayoutGroup>());
}

void RectTransform::Register(TypeRegistry& r) {
    r.AddComponent<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

RectTransform* RectTransform::ParentRectTransform() const {
    if (resolvedEpoch_ != LayoutEpoch()) ResolveSize();
    return parentRect_;
}

Vector2 RectTransform::Size() const {
    if (resolvedEpoch_ != LayoutEpoch()) ResolveSize();
    return size_;
}

Vector2 RectTransform::ResolveSize() const {
    const uint64_t epoch = LayoutEpoch();
    Transform* p = GetTransform()->Parent();
    parentRect_ = p ? p->GetSceneObject()->GetComponent<RectTransform>() : nullptr;
    // A root screen canvas is the screen, whatever its fields say.
    if (const Canvas* c = OwnCanvas(); c && c->IsScreenSpace() && c->IsRoot()) {
        size_ = c->ScreenSize();
    } else {
        Vector2 ps = parentRect_ ? parentRect_->Size() : Vector2();
        size_ = {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x,
                 (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
    }
    resolvedEpoch_ = epoch;
    return size_;
}

UiRect RectTransform::Rect() const {
    Vector2 s = Size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

UiRect RectTransform::ParentRect() const {
    RectTransform* parent = ParentRectTransform();
    return parent ? parent->Rect() : UiRect{};
}

Vector2 RectTransform::AnchorReference() const {
    UiRect pr = ParentRect();
    Vector2 a0{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
    Vector2 a1{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
    return {a0.x + (a1.x - a0.x) * pivot.x, a0.y + (a1.y - a0.y) * pivot.y};
}

Vector2 RectTransform::AnchoredPosition() const {
    Vector3 lp = GetTransform()->LocalPosition();
    Vector2 ref = AnchorReference();
    return {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    Vector2 ref = AnchorReference();
    Vector3 lp = GetTransform()->LocalPosition();
    GetTransform()->SetLocalPosition({ref.x + p.x, ref.y + p.y, lp.z});
    lastReference_ = ref;
    synced_ = true;
}

void RectTransform::SetSizeDelta(Vector2 s) {
    if (s == sizeDelta) return;
    sizeDelta = s;
    LayoutChanged(this);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Vector2 keep = AnchoredPosition();
    const bool changed = min != anchorMin || max != anchorMax;
    anchorMin = min;
    anchorMax = max;
    anchorShifted_ |= changed;
    if (changed) LayoutChanged(this);
    SetAnchoredPosition(keep);
}

void RectTransform::SetPivot(Vector2 p) {
    Vector2 keep = AnchoredPosition();
    const bool changed = p != pivot;
    pivot = p;
    anchorShifted_ |= changed;
    if (changed) LayoutChanged(this);
    SetAnchoredPosition(keep);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    RectTransform* parent = ParentRectTransform();
    Vector2 ps = parent ? parent->Size() : Vector2();
    if (axis == 0)
        sizeDelta.x = size - (anchorMax.x - anchorMin.x) * ps.x;
    else
        sizeDelta.y = size - (anchorMax.y - anchorMin.y) * ps.y;
    LayoutChanged(this);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    UiRect r = Rect();
    const Transform* t = GetTransform();
    out[0] = t->TransformPoint({r.x, r.y, 0});
    out[1] = t->TransformPoint({r.x, r.y + r.height, 0});
    out[2] = t->TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t->TransformPoint({r.x + r.width, r.y, 0});
}

void RectTransform::PixelBounds(Vector2& min, Vector2& max) const {
    Vector3 c[4];
    GetWorldCorners(c);
    min = {c[0].x, c[0].y};
    max = min;
    for (auto& p : c) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
}

void RectTransform::OnCreate() {
    Transform::SetInterfaceHook(&RectTransform::TransformEdited);
    GetTransform()->SetInterfaceElement(true);
    // Authored fields were written directly.
    LayoutChanged(this);
    // Inside another element the anchored position places it; a root element (a canvas, a world
    // label) keeps its transform's authored position.
    if (ParentRectTransform()) SetAnchoredPosition(anchoredPosition);
}

void RectTransform::OnEnable() {
    markedParent_ = ParentRectTransform();
    LayoutChanged(this);
}

void RectTransform::OnDisable() {
    LayoutChanged(this);
}

void RectTransform::OnDestroy() {
    GetTransform()->SetInterfaceElement(false);
}

void RectTransform::SyncAnchor() {
    Vector2 ref = AnchorReference();
    if (!synced_) {
        lastReference_ = ref;
        synced_ = true;
        return;
    }
    if (ref == lastReference_) return;
    anchorShifted_ = true;
    Vector3 lp = GetTransform()->LocalPosition();
    GetTransform()->SetLocalPosition(
        {lp.x + ref.x - lastReference_.x, lp.y + ref.y - lastReference_.y, lp.z});
    lastReference_ = ref;
}

}  // namespace Platform
