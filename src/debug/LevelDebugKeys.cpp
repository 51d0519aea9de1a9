/*
 * Supplies the level keys as data: key, target name and operation name.
 */
#include "debug/LevelDebugKeys.h"

namespace Corvale::Brinholt {

std::vector<Platform::DebugKeys::Binding> LevelDebugKeys::Bindings() {
    return {{"F5", "LevelManager", "WinGame"}, {"F6", "LevelManager", "LoseGame"}};
}

}  // namespace Corvale::Brinholt
