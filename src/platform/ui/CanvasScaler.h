#pragma once
#include "platform/core/Component.h"
#include "platform/core/Vector2.h"

namespace Platform {

class TypeRegistry;

enum class UiScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Scales a screen canvas. ScaleWithScreenSize lays the interface out for `referenceResolution`
// and scales it to the real screen: by width (match 0), by height (match 1) or a logarithmic mix
// in between. ConstantPixelSize uses `scaleFactor` as it is.
class CanvasScaler : public Component {
public:
    static void Register(TypeRegistry& r);

    UiScaleMode uiScaleMode = UiScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;

    Vector2 ReferenceResolution() const { return referenceResolution; }
    // Canvas units to pixels for a screen of the given size.
    float ScaleFor(int screenWidth, int screenHeight) const;

private:
    float Compute(int screenWidth, int screenHeight) const;
    // The last answer and everything it came from, compared bit for bit: the layout asks several
    // times a frame, and the answer takes a logarithm and a power.
    struct Inputs {
        int width, height;
        UiScaleMode mode;
        float scaleFactor;
        Vector2 reference;
        float match;
    };
    mutable Inputs lastInputs_{};
    mutable float lastScale_ = 0;
    mutable bool answered_ = false;
};

}  // namespace Platform
