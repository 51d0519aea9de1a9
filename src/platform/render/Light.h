#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace Platform {

class TypeRegistry;

// The scene's sun: a directional light shining along its object's forward axis, plus the
// ambient light, which comes from the sky above (ambientSky) and the ground below (ambientGround).
// Only the first enabled light counts.
class Light : public Component {
public:
    static void Register(TypeRegistry& r);

    Color color{1.0f, 0.97f, 0.9f, 1.0f};
    float intensity = 1.0f;
    Color ambientSky{0.62f, 0.72f, 0.86f, 1.0f};
    Color ambientGround{0.42f, 0.40f, 0.36f, 1.0f};
    float shadowStrength = 0.35f;  // darkness of the round shadows under objects, 0..1
    std::string shadowSprite;      // the sprite sheet's picture of a round shadow ("": none drawn)

    static Light* Main();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Platform
