#pragma once
#include <map>
#include <string>

namespace Corvale::Brinholt {

// The country of a group of crew names; its flag is the label sprite of the same two letters.
enum class Country {
    None = 0,
    Argentina = 1,
    Brazil = 2,
    China = 3,
    England = 4,
    Italy = 5,
    Japan = 6,
    Portugal = 7,
    Russia = 8,
    Spain = 9,
    UnitedStates = 10
};

// The flag sprite's name: "AR", "BR", ... ; "BL" (a blank flag) for None and for any value
// outside the list.
const char* FlagSpriteName(Country country);
// The authored names of the values.
const std::map<std::string, Country>& CountryNames();

}  // namespace Corvale::Brinholt
