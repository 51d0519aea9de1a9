#pragma once

namespace Corvale::Brinholt {

// The named cheats. Only the currency acts on some of them; the rest are announced and ignored.
enum class Hack {
    MoreLives = 0,
    MoreCurrency = 1,
    SkipLevel = 2,
    Win = 3,
    Lose = 4,
    StartTutorial = 5,
    LoseCurrency = 6
};

const char* HackName(Hack hack);

}  // namespace Corvale::Brinholt
