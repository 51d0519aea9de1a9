#pragma once
#include "platform/core/DataAsset.h"
#include "platform/core/Template.h"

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
    // The fish as it lies in a cargo container (a Fish marked collectable, with its model): what a
    // container rebuilds its stored catch from when the level loads again. None: not rebuilt.
    Platform::TemplateRef CargoTemplate;

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
