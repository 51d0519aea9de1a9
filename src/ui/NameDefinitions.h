#pragma once
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "ui/Country.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// An authored group of crew names from one country.
struct NameDefinitions : Platform::AuthoredRecord {
    Brinholt::Country country = Brinholt::Country::None;
    std::vector<std::string> names;

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt
