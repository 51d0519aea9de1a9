#pragma once
#include <string>

namespace Corvale::Brinholt {

// One int entry of the preferences store, scoped to the active scene (see SaveSystem). Caches
// nothing: every read asks the store, every write goes to it at once. Absent reads as 0.
class PersistentInt {
public:
    explicit PersistentInt(std::string key) : Key(std::move(key)) {}
    const std::string Key;
    int Value() const;
    // The value when it lies within [min, max]; anything else stored reads as `def`, with one
    // warning naming the key (see SaveSystem::GetInt).
    int Value(int def, int min, int max) const;
    void SetValue(int value) const;
};

}  // namespace Corvale::Brinholt
