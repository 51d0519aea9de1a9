#include "platform/ui/CanvasScaler.h"

#include <cmath>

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
    if (uiScaleMode == UiScaleMode::ConstantPixelSize) return scaleFactor > 1e-4f ? scaleFactor : 1e-4f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
    float lw = std::log2(static_cast<float>(w) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(h) / referenceResolution.y);
    return std::exp2(MathUtil::Lerp(lw, lh, MathUtil::Clamp01(matchWidthOrHeight)));
}

}  // namespace Platform
