#pragma once
#include "platform/core/DataAsset.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// A data asset type without fields; nothing reads it. Kept so that authored data naming it loads.
class InputData : public Platform::DataAsset {
public:
    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
