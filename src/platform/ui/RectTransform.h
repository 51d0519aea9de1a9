#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace Platform {

class TypeRegistry;
class Canvas;

// A rectangle in the parent's rectangle: the layout data of an interface element, kept next to
// the object's Transform. Units are the canvas's (reference-resolution units on a scaled screen
// canvas).
//   anchorMin/anchorMax  corners of the anchor area, as fractions of the parent's rectangle
//   sizeDelta            the size minus the anchor area's size (for point anchors: the size)
//   pivot                the point of the rectangle that sits at the object's position (0..1)
//   anchoredPosition     the pivot's offset from its anchor reference point
// The element's Transform stays the one source of its position: AnchoredPosition() is read from
// the transform's local position, SetAnchoredPosition() writes it, and moving the transform
// directly (as game code may) moves the element. When the parent's size changes, the canvas's
// layout pass shifts the element so its anchored position stays the same.
// Resolved sizes are kept until something they depend on changes: the setters below, the element
// or an ancestor being enabled, disabled, re-parented or re-ordered, and the screen size. Each
// such change also marks the element's root canvas for its next layout pass; a canvas nobody
// changed is not laid out again. Change the authored fields through the setters at run time (a
// direct write is seen at the next explicit Canvas::UpdateLayout).
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner relative to the pivot
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    static void Register(TypeRegistry& r);

    // Authored; change them through the setters at run time.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{0, 0};  // applied to the transform on creation (inside a parent element)

    // The rectangle in the element's own space (relative to its pivot).
    UiRect Rect() const;
    Vector2 Size() const;
    // The parent element's rectangle (in the parent's space); zero size when the parent is no
    // interface element.
    UiRect ParentRect() const;
    RectTransform* ParentRectTransform() const;

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    void SetSizeDelta(Vector2 s);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 p);
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // World positions of the corners: lower-left, upper-left, upper-right, lower-right. On a
    // screen canvas world space is pixel space.
    void GetWorldCorners(Vector3 out[4]) const;
    // The element's bounds in pixels on a screen canvas (min and max).
    void PixelBounds(Vector2& min, Vector2& max) const;

    // ---- layout pass
    // Keeps the anchored position when the anchor reference point moved (the parent was resized
    // or the anchors changed). Called parent-first by Canvas::UpdateLayout.
    void SyncAnchor();
    // Something this element's layout depends on changed: every resolved size is dropped and the
    // root canvas above the element is laid out again at its next pass.
    static void LayoutChanged(const RectTransform* rt);
    // Changes of resolved sizes so far (also counts screen size changes).
    static uint64_t LayoutEpoch();
    // A scroll view's layout places this element (its content): moving it lays its root out again.
    void MarkScrolledContent() { scrolledContent_ = true; }
    // Whether a layout pass may put this element back where its layout wants it when it is moved:
    // a scroll view's content, or a child of a layout group. Moving any other inner element
    // changes no rectangle and marks nothing (debug builds check every pass against this).
    bool PlacedByLayout() const;
    // Debug builds: whether this element's anchor point moved since the pass began (its anchors or
    // pivot changed, or SyncAnchor shifted it), which moves its transform to keep its anchored
    // position.
    bool AnchorShifted() const { return anchorShifted_; }
    void ClearAnchorShifted() { anchorShifted_ = false; }

    // The Canvas on this element's object (nullptr: none), kept while SceneObject::HierarchyEdits()
    // stays: the edit hook asks for it on every turn of a world label.
    const Canvas* OwnCanvas() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Vector2 AnchorReference() const;
    Vector2 ResolveSize() const;
    static void TransformEdited(Transform& t, Transform::InterfaceEdit what);
    Vector2 lastReference_;
    bool synced_ = false;
    bool scrolledContent_ = false;  // once placed by a scroll view, for good
    bool anchorShifted_ = false;
    // Resolved at layout epoch `resolvedEpoch_`; recomputed once after any change.
    mutable uint64_t resolvedEpoch_ = 0;
    mutable Vector2 size_;
    mutable RectTransform* parentRect_ = nullptr;
    // The parent element when this element last marked its root (so a re-parent marks the old
    // root too).
    Ref<RectTransform> markedParent_;
    mutable uint64_t canvasAnsweredAt_ = ~uint64_t(0);
    mutable const Canvas* canvas_ = nullptr;
};

}  // namespace Platform
