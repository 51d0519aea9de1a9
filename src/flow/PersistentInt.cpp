/*
 * Forwards to SaveSystem; the ranged read hands its bounds on, while the plain read accepts any
 * stored int.
 */
#include "flow/PersistentInt.h"

#include "flow/SaveSystem.h"

namespace Corvale::Brinholt {
int PersistentInt::Value() const {
    return SaveSystem::GetInt(Key, 0);
}
int PersistentInt::Value(int def, int min, int max) const {
    return SaveSystem::GetInt(Key, def, min, max);
}
void PersistentInt::SetValue(int value) const {
    SaveSystem::SetInt(Key, value);
}
}  // namespace Corvale::Brinholt
