/*
 * Passes the bare key to SaveSystem, so after a scene change the same object addresses another
 * entry.
 */
#include "flow/PersistentString.h"

#include "flow/SaveSystem.h"

namespace Corvale::Brinholt {
std::string PersistentString::Value() const {
    return SaveSystem::GetString(Key, "");
}
void PersistentString::SetValue(const std::string& value) const {
    SaveSystem::SetString(Key, value);
}
}  // namespace Corvale::Brinholt
