/*
 * Stores a bool through SaveSystem's int calls; the scene is resolved per call, not at
 * construction.
 */
#include "flow/PersistentBool.h"

#include "flow/SaveSystem.h"

namespace Corvale::Brinholt {
bool PersistentBool::Value() const {
    return SaveSystem::GetInt(Key, 0) != 0;
}
void PersistentBool::SetValue(bool value) const {
    SaveSystem::SetInt(Key, value ? 1 : 0);
}
}  // namespace Corvale::Brinholt
