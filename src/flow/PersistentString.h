#pragma once
#include <string>

namespace Corvale::Brinholt {

// One string entry of the preferences store, scoped to the active scene. Caches nothing. Absent
// reads as the empty string.
class PersistentString {
public:
    explicit PersistentString(std::string key) : Key(std::move(key)) {}
    const std::string Key;
    std::string Value() const;
    void SetValue(const std::string& value) const;
};

}  // namespace Corvale::Brinholt
