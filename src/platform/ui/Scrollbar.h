#pragma once
#include <functional>

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace Platform {

class TypeRegistry;
class RectTransform;

// A scroll bar: a handle of relative length `size` (0..1) at position `value` (0..1) along its
// rectangle. Vertical bars run BottomToTop: value 1 puts the handle at the top. Dragging moves
// the handle; a scroll view keeps bar and content in step.
class Scrollbar : public Selectable {
public:
    static void Register(TypeRegistry& r);

    enum class Direction { BottomToTop, TopToBottom, LeftToRight, RightToLeft };

    float value = 0.0f;
    float size = 0.2f;
    Direction direction = Direction::BottomToTop;
    Ref<RectTransform> handleRect;
    std::function<void(float)> onValueChanged;

    float Value() const { return value; }
    void SetValue(float v);
    void SetSize(float s);
    void Apply();

    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(Vector2 p) override;
    void OnDrag(Vector2 p, Vector2 delta) override;

protected:
    void OnCreate() override;
};

}  // namespace Platform
