#pragma once
#include <string>

#include "debug/Hack.h"
#include "platform/core/FieldCodec.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// One cheat binding, authored inside a HackerHelper.
struct HackKeyMapping : Platform::AuthoredRecord {
    Brinholt::Hack Hack = Brinholt::Hack::MoreLives;
    std::string InputKeyCode;  // an input key name ("M", "F7")

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
