#pragma once
#include <functional>

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace Platform {

class TypeRegistry;
class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue (0..1 by default) shown by a fill rectangle (its anchors
// span the filled part of its parent) and an optional handle. Dragging an interactable slider
// sets the value from the pointer. Resistance bars above fish are sliders on world canvases.
class Slider : public Selectable {
public:
    static void Register(TypeRegistry& r);

    float value = 1.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // Called from code with the new value whenever it changes.
    std::function<void(float)> onValueChanged;

    float Value() const { return value; }
    // Clamped to [minValue, maxValue] (rounded with wholeNumbers); updates fill and handle at once.
    void SetValue(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float n);
    // Places fill and handle for the current value (the layout pass calls it too).
    void Apply();

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(Vector2 p) override;
    void OnDrag(Vector2 p, Vector2) override;

protected:
    void OnCreate() override;

private:
    void SetFromPointer(Vector2 px);
};

}  // namespace Platform
