#pragma once
#include "platform/core/DataAsset.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// Settings of one level (a data asset). Nothing in the game reads them yet.
class LevelDesign : public Platform::DataAsset {
public:
    int EnemyQuantity = 0;
    float LevelDuration = 3600.0f;  // seconds

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
