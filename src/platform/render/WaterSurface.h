#pragma once
#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace Platform {

class TypeRegistry;

// A moving sea: a wide grid at the height of its object, centred under the camera, whose waves
// run with the game clock. The water is a little see-through, so shallow sand shows. HeightAt
// gives the wave height the renderer draws, for things that should bob with the waves.
class WaterSurface : public Component {
public:
    static void Register(TypeRegistry& r);

    // The grid follows the camera, so it only needs to reach the fog; each cell costs the
    // software rasteriser setup work, so keep the cell count modest.
    float size = 200.0f;  // world units across
    int resolution = 64;  // grid cells across
    Color shallowColor{0.35f, 0.86f, 0.92f, 1.0f};
    Color deepColor{0.10f, 0.52f, 0.86f, 1.0f};
    Color foamColor{1.0f, 1.0f, 1.0f, 1.0f};
    float waveHeight = 0.18f;  // world units, crest above the rest level
    float waveLength = 7.0f;   // world units
    float waveSpeed = 1.0f;    // world units per second
    float opacity = 0.82f;

    // World height of the surface at (x, z) at game time `time` (seconds).
    float HeightAt(float x, float z, float time) const;
    static WaterSurface* Main();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Platform
