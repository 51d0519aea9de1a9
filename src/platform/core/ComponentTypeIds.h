#pragma once
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace Platform {

class Component;

// Small numbers for the C++ types of components, so that finding a component of a type compares
// integers instead of running dynamic_cast (whose failures compare type names as strings).
// A component's exact type gets its number when the type is first seen (the type registry numbers
// every registered type at registration); the number is kept in the component. For each type T
// asked for, a table indexed by exact-type number says whether a component of that exact type is
// a T and where its T part lies: filled by one dynamic_cast per exact type, the first time that
// pair meets. Within one most-derived type the offset of a base part never changes, so the table
// holds for every object of that type (also for interfaces reached by a cross-cast).
class ComponentTypeIds {
public:
    using Id = uint16_t;
    static constexpr Id kUnknown = 0;

    // The number of a type; handed out on first sight, from 1 up.
    static Id Of(const std::type_info& type);
    template <class T>
    static Id Of() {
        static const Id id = Of(typeid(T));
        return id;
    }
    // The number of the component's exact type.
    static Id OfComponent(const Component* c);

    // The component as a T, or nullptr when it is no T.
    template <class T>
    static T* Cast(Component* c);
    template <class T>
    static const T* Cast(const Component* c) {
        return Cast<T>(const_cast<Component*>(c));
    }

private:
    // An entry: the offset of the T part from the Component part in bytes, or one of these.
    static constexpr int32_t kUnseen = INT32_MIN, kNotA = INT32_MIN + 1;
    template <class T>
    struct Table {
        // Constant-initialised (std::vector's default constructor is constexpr): no guard on reads.
        inline static std::vector<int32_t> entries;
    };
    template <class T>
    static T* Learn(Component* c);
    // Debug builds check every answer of the tables against dynamic_cast.
    static void Mismatch(const char* typeName);
};

}  // namespace Platform
