/*
 * Tracks the enabled water surfaces and works out the wave height at a point. Enabling appends a
 * surface and disabling erases it, so Main gives the longest-enabled one, or null when none is
 * left. HeightAt uses only its own fields and transform.
 */
#include "platform/render/WaterSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {
std::vector<WaterSurface*> gEnabled;
}

void WaterSurface::Register(TypeRegistry& r) {
    r.AddComponent<WaterSurface>("WaterSurface")
        .Field("size", &WaterSurface::size)
        .Field("resolution", &WaterSurface::resolution, FieldRange{1, 1024})
        .Field("shallowColor", &WaterSurface::shallowColor)
        .Field("deepColor", &WaterSurface::deepColor)
        .Field("foamColor", &WaterSurface::foamColor)
        .Field("waveHeight", &WaterSurface::waveHeight)
        .Field("waveLength", &WaterSurface::waveLength)
        .Field("waveSpeed", &WaterSurface::waveSpeed)
        .Field("opacity", &WaterSurface::opacity);
}

void WaterSurface::OnEnable() {
    gEnabled.push_back(this);
}
void WaterSurface::OnDisable() {
    std::erase(gEnabled, this);
}
WaterSurface* WaterSurface::Main() {
    return gEnabled.empty() ? nullptr : gEnabled.front();
}

float WaterSurface::HeightAt(float x, float z, float time) const {
    // The same three waves as the water shader (Renderer.cpp, kWaterVertex).
    float k = 2.0f * MathUtil::Pi / std::max(waveLength, 0.01f);
    // Multiplying by k turns world units per second into radians per second.
    float t = time * waveSpeed * k;
    // The weights add up to 1, so h stays within -1 and 1, and a waveHeight of 0.18 moves the
    // surface at most 0.18 either way.
    float h = std::sin(x * k * 0.8f + z * k * 0.6f + t) * 0.5f +
              std::sin(x * k * -0.45f + z * k * 1.1f + t * 1.3f) * 0.3f +
              std::sin(x * k * 1.9f - z * k * 0.4f + t * 1.9f) * 0.2f;
    return GetTransform()->Position().y + h * waveHeight;
}

}  // namespace Platform
