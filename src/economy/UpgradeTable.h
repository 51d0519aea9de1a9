#pragma once
#include "platform/DataAsset.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// A level's table of boat upgrades (a data asset). For now only its name: the level state holds
// and hands it out; the rows and their numbers come with the upgrade screen.
class UpgradeTable : public Platform::DataAsset {
public:
    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
