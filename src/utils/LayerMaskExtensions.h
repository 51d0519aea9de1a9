#pragma once
#include "platform/physics/LayerMask.h"

// Layer-mask tests.
class LayerMaskExtensions {
public:
    // Whether bit (layer & 31) of the mask is set: layer 35 is layer 3.
    static bool Contains(Platform::LayerMask mask, int layer) {
        const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
        return (mask.value | bit) == mask.value;
    }
};
