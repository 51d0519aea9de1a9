/*
 * Keeps the enabled lights in the order they were enabled, so the one enabled longest counts as
 * the sun. Disabling it hands the role to the next in the list, and Main returns null once none is
 * left.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {
std::vector<Light*> gEnabled;
}

void Light::Register(TypeRegistry& r) {
    r.AddComponent<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientSky", &Light::ambientSky)
        .Field("ambientGround", &Light::ambientGround)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowSprite", &Light::shadowSprite);
}

void Light::OnEnable() {
    gEnabled.push_back(this);
}
void Light::OnDisable() {
    std::erase(gEnabled, this);
}
Light* Light::Main() {
    return gEnabled.empty() ? nullptr : gEnabled.front();
}

}  // namespace Platform
