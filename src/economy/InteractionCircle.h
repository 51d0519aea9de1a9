#pragma once
#include "platform/core/Component.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// Marks the visible circle of a site, stall or workshop; no behaviour of its own.
class InteractionCircle : public Platform::Component {
public:
    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
