#pragma once
#include "platform/DataAsset.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// One kind of fish (a data asset; its name is the kind's name, carried by the catch events).
class FishData : public Platform::DataAsset {
public:
    int SellValue = 1;             // currency paid when sold
    int FishingPowerRequired = 1;  // the crew's power must be at least this
    float Resistance = 3.0f;       // starting resistance; the crew's damage wears it down
    int CargoSpace = 1;            // cargo slots the fish takes
    float SplineSpeed = 7.3f;      // world units per second along its path
    float EscapeSpeed = 5.0f;      // world units per second while fleeing and returning

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
