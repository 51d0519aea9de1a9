#pragma once
#include <iterator>

// Emptiness tests on any collection with a size; a missing collection is a null pointer.
class ICollectionExtensions {
public:
    template <class C>
    static bool IsValidAndNotEmpty(const C* collection) {
        return collection && std::size(*collection) > 0;
    }
    // Always the opposite of IsValidAndNotEmpty.
    template <class C>
    static bool IsInvalid(const C* collection) {
        return !IsValidAndNotEmpty(collection);
    }
};
