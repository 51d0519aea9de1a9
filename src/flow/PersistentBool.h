#pragma once
#include <string>

namespace Corvale::Brinholt {

// One bool, stored as an int entry (1 or 0) scoped to the active scene; any non-zero int reads as
// true. Caches nothing. Absent reads as false.
class PersistentBool {
public:
    explicit PersistentBool(std::string key) : Key(std::move(key)) {}
    const std::string Key;
    bool Value() const;
    void SetValue(bool value) const;
};

}  // namespace Corvale::Brinholt
