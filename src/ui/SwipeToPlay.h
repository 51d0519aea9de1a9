#pragma once
#include "platform/core/Component.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// A marker on the tap-to-play prompt's content; no behaviour and no fields.
class SwipeToPlay : public Platform::Component {
public:
    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
