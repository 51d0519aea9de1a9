#pragma once
#include "platform/core/Component.h"

namespace Platform {

class TypeRegistry;

// One authored vibration, played by authored events (a SoundOnEvent's onRaised, a button).
class HapticPulse : public Component {
public:
    static void Register(TypeRegistry& r);

    float strength = 0.5f;   // 0..1
    float duration = 0.12f;  // seconds

    void Play();
};

}  // namespace Platform
