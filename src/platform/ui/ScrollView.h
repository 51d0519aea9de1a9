#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace Platform {

class TypeRegistry;
class RectTransform;
class Scrollbar;

// Shows a part of a taller `content` rectangle through `viewport` (default: its own rectangle),
// clipping what lies outside. verticalNormalizedPosition 1 shows the top of the content, 0 the
// bottom. Dragging the content, the mouse wheel and the vertical scroll bar scroll it; the bar's
// handle shows the visible fraction. A derived class may replace the drag handling (OnDrag).
class ScrollView : public Component, public PointerHandler {
public:
    static void Register(TypeRegistry& r);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    Ref<Scrollbar> verticalScrollbar;
    bool vertical = true;
    float scrollSensitivity = 40.0f;  // canvas units per wheel step
    float verticalNormalizedPosition = 1.0f;

    void SetVerticalNormalizedPosition(float v);
    RectTransform* Viewport() const;
    // Places the content for the current position and updates the bar (the layout pass calls it).
    void Apply();

    bool HandlesDrag() const override { return true; }
    void OnDrag(Vector2 position, Vector2 delta) override;
    void OnScroll(float amount) override;

protected:
    void OnStart() override;
    // Its content is placed at the canvas's next layout pass.
    void OnEnable() override;
    float ScrollableHeight() const;

private:
    bool applying_ = false;
};

}  // namespace Platform
