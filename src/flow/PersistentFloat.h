#pragma once
#include <string>

namespace Corvale::Brinholt {

// One float entry of the preferences store, scoped to the active scene (see SaveSystem). Caches
// nothing. Absent reads as 0.
class PersistentFloat {
public:
    explicit PersistentFloat(std::string key) : Key(std::move(key)) {}
    const std::string Key;
    float Value() const;
    void SetValue(float value) const;
};

}  // namespace Corvale::Brinholt
