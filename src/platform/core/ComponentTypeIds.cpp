/*
 * Hands out one number per C++ type from a map kept for the whole process, and aborts when the
 * numbers run out or a cast table proves wrong.
 */
#include "platform/core/ComponentTypeIds.h"

#include <cstdio>
#include <cstdlib>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Component.h"

namespace Platform {

namespace {
std::unordered_map<std::type_index, ComponentTypeIds::Id>& Numbers() {
    static std::unordered_map<std::type_index, ComponentTypeIds::Id> numbers;
    return numbers;
}
}  // namespace

ComponentTypeIds::Id ComponentTypeIds::Of(const std::type_info& type) {
    auto& numbers = Numbers();
    auto [it, added] = numbers.try_emplace(std::type_index(type), Id{});
    if (added) {
        // The size already includes the new entry, so 65534 is the highest number given out, which
        // fits the 16-bit Id.
        if (numbers.size() >= 0xFFFF) {
            std::fprintf(stderr, "more component types than ids\n");
            std::abort();
        }
        // The first type makes the size 1, so 0 stays free for kUnknown.
        it->second = static_cast<Id>(numbers.size());
    }
    return it->second;
}

ComponentTypeIds::Id ComponentTypeIds::OfComponent(const Component* c) {
    return Of(typeid(*c));
}

void ComponentTypeIds::Mismatch(const char* typeName) {
    std::fprintf(stderr, "component type table disagrees with dynamic_cast for %s\n", typeName);
    std::abort();
}

}  // namespace Platform
