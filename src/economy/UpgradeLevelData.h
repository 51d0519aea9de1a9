#pragma once
#include "platform/core/FieldCodec.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// One level of an upgrade kind: what the level gives and what reaching it costs (currency).
// Authored inside an UpgradeData asset.
struct UpgradeLevelData : Platform::AuthoredRecord {
    double Attribute = 0.0;  // capacity, power, radius or speed, as the player's boat reads it
    double Cost = 0.0;

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
