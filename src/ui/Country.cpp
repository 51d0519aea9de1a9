/*
 * Translates country values into flag sprite names and supplies the table that ties authored names
 * to the values. The two functions share no data, so a new country needs both a case in the switch
 * and an entry in the map.
 */
#include "ui/Country.h"

namespace Corvale::Brinholt {

// The codes are sprite names, not ISO codes: Spain is "SP" and England "EN".
const char* FlagSpriteName(Country country) {
    switch (country) {
        case Country::Argentina:
            return "AR";
        case Country::Brazil:
            return "BR";
        case Country::China:
            return "CN";
        case Country::England:
            return "EN";
        case Country::Italy:
            return "IT";
        case Country::Japan:
            return "JP";
        case Country::Portugal:
            return "PT";
        case Country::Russia:
            return "RU";
        case Country::Spain:
            return "SP";
        case Country::UnitedStates:
            return "US";
        default:
            return "BL";
    }
}

const std::map<std::string, Country>& CountryNames() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::map<std::string, Country> names = {
        {"None", Country::None},   {"Argentina", Country::Argentina},      {"Brazil", Country::Brazil},
        {"China", Country::China}, {"England", Country::England},          {"Italy", Country::Italy},
        {"Japan", Country::Japan}, {"Portugal", Country::Portugal},        {"Russia", Country::Russia},
        {"Spain", Country::Spain}, {"UnitedStates", Country::UnitedStates}};
    return names;
}

}  // namespace Corvale::Brinholt
