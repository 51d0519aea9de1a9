#pragma once
#include <vector>

#include "platform/app/DebugKeys.h"

namespace Corvale::Brinholt {

// The game's development keys (--debug-keys): F5 wins and F6 loses the running level, through the
// level manager's registered operations WinGame and LoseGame.
class LevelDebugKeys {
public:
    static std::vector<Platform::DebugKeys::Binding> Bindings();
};

}  // namespace Corvale::Brinholt
