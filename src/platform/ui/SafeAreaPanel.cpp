/*
 * Keeps an element stretched over its parent less the safe-area insets. Creation and each update
 * go through Fit, which finds the element and its canvas, compares screen, scale and insets with
 * those last written, and writes the rectangle only on a difference.
 */
#include "platform/ui/SafeAreaPanel.h"

#include <algorithm>
#include <cassert>

#include "platform/core/SafeArea.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void SafeAreaPanel::Register(TypeRegistry& r) {
    r.AddComponent<SafeAreaPanel>("SafeAreaPanel").Operation("Fit", &SafeAreaPanel::Fit);
}

void SafeAreaPanel::OnCreate() {
    Fit();
}
void SafeAreaPanel::OnUpdate() {
    Fit();
}

void SafeAreaPanel::Fit() {
    if (foundAt_ != SceneObject::HierarchyEdits()) {
        rect_ = GetComponent<RectTransform>();
        canvas_ = GetSceneObject()->GetComponentInParent<Canvas>();
        foundAt_ = SceneObject::HierarchyEdits();
    }
    // Debug builds repeat both lookups, which catches a hierarchy change that did not move
    // HierarchyEdits() and would leave the kept pointers stale.
    assert(rect_ == GetComponent<RectTransform>() &&
           canvas_ == GetSceneObject()->GetComponentInParent<Canvas>() &&
           "the kept element and canvas are the ones there now");
    RectTransform* rt = rect_;
    if (!rt) return;
    const float scale = canvas_ ? canvas_->ScaleFactor() : 0.0f;
    const float s = scale > 0.0f ? scale : 1.0f;
    const SafeArea::Insets p = SafeArea::Pixels();
    const float insets[4] = {p.top, p.bottom, p.left, p.right};
    if (written_ && scale_ == s && width_ == Screen::Width() && height_ == Screen::Height() &&
        std::equal(insets, insets + 4, insets_))
        return;
    written_ = true;
    scale_ = s;
    width_ = Screen::Width();
    height_ = Screen::Height();
    std::copy(insets, insets + 4, insets_);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    // Left 100 and right 0 at scale 2 give width -50 here and x +25 below: the left edge moves in
    // by 50 units and the right edge stays.
    rt->SetSizeDelta({-(p.left + p.right) / s, -(p.top + p.bottom) / s});
    rt->SetAnchoredPosition({(p.left - p.right) * 0.5f / s, (p.bottom - p.top) * 0.5f / s});
}

}  // namespace Platform
