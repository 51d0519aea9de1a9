/*
 * Forwards to SaveSystem with the bare key; the scene prefix is added there per call.
 */
#include "flow/PersistentFloat.h"

#include "flow/SaveSystem.h"

namespace Corvale::Brinholt {
float PersistentFloat::Value() const {
    return SaveSystem::GetFloat(Key, 0.0f);
}
void PersistentFloat::SetValue(float value) const {
    SaveSystem::SetFloat(Key, value);
}
}  // namespace Corvale::Brinholt
