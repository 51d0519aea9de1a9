/*
 * Works out how many pixels one canvas unit takes for a given screen size. ScaleFor keeps its last
 * answer beside the inputs it came from and calls Compute again only when one of them differs, so
 * plain writes to the public fields need no notification.
 */
#include "platform/ui/CanvasScaler.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/core/MathUtil.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

void CanvasScaler::Register(TypeRegistry& r) {
    r.AddComponent<CanvasScaler>("CanvasScaler")
        .EnumField("uiScaleMode", &CanvasScaler::uiScaleMode,
                   {{"ConstantPixelSize", UiScaleMode::ConstantPixelSize},
                    {"ScaleWithScreenSize", UiScaleMode::ScaleWithScreenSize}})
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(int w, int h) const {
    const Inputs now{w, h, uiScaleMode, scaleFactor, referenceResolution, matchWidthOrHeight};
    // The comparison below reads raw bytes, so padding with undefined contents could make equal
    // inputs look different.
    static_assert(sizeof(Inputs) == 2 * sizeof(int) + sizeof(UiScaleMode) + 4 * sizeof(float),
                  "no padding bytes in the compared inputs");
    if (!answered_ || std::memcmp(&now, &lastInputs_, sizeof now) != 0) {
        lastInputs_ = now;
        lastScale_ = Compute(w, h);
        answered_ = true;
    }
#ifndef NDEBUG
    const float fresh = Compute(w, h);
    assert(std::memcmp(&fresh, &lastScale_, sizeof fresh) == 0 && "the kept scale is what the inputs give");
#endif
    return lastScale_;
}

float CanvasScaler::Compute(int w, int h) const {
    // Zero, negative and NaN factors all end up at the small positive floor.
    if (uiScaleMode == UiScaleMode::ConstantPixelSize) return scaleFactor > 1e-4f ? scaleFactor : 1e-4f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
    float lw = std::log2(static_cast<float>(w) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(h) / referenceResolution.y);
    // Mixing logarithms makes opposite changes cancel: twice the reference width (lw = 1) at half
    // its height (lh = -1) with match 0.5 gives 2^0 = 1.
    return std::exp2(MathUtil::Lerp(lw, lh, MathUtil::Clamp01(matchWidthOrHeight)));
}

}  // namespace Platform
