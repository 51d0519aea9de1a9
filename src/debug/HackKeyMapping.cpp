/*
 * Gives each cheat its text name and registers the key binding record. HackName serves both the
 * log and the registered enum names, so changing a string there also changes the name registered
 * for the Hack field.
 */
#include "debug/HackKeyMapping.h"

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

const char* HackName(Hack hack) {
    switch (hack) {
        case Hack::MoreLives:
            return "MoreLives";
        case Hack::MoreCurrency:
            return "MoreCurrency";
        case Hack::SkipLevel:
            return "SkipLevel";
        case Hack::Win:
            return "Win";
        case Hack::Lose:
            return "Lose";
        case Hack::StartTutorial:
            return "StartTutorial";
        case Hack::LoseCurrency:
            return "LoseCurrency";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

void HackKeyMapping::Register(Platform::TypeRegistry& r) {
    std::map<std::string, Brinholt::Hack> names;
    // Relies on the enumerators running from 0 to LoseCurrency without gaps; one added after
    // LoseCurrency would not be registered.
    for (int i = 0; i <= static_cast<int>(Brinholt::Hack::LoseCurrency); ++i)
        names.emplace(HackName(static_cast<Brinholt::Hack>(i)), static_cast<Brinholt::Hack>(i));
    r.AddRecord<HackKeyMapping>("HackKeyMapping")
        .EnumField("Hack", &HackKeyMapping::Hack, names)
        .Field("InputKeyCode", &HackKeyMapping::InputKeyCode);
}

}  // namespace Corvale::Brinholt
