/*
 * Looks up the registered descriptions of component, asset and record types, which the scene
 * loader uses to create components and fill their fields. Lookups go by authored name or by C++
 * type, and return null when nothing matches. The results point into the registry's own entries,
 * so callers do not free them.
 */
#include "platform/TypeRegistry.h"

namespace Platform {

// Created on first use, so registration does not depend on the order in which other statics are
// set up.
TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

const FieldInfo* ComponentType::FindField(const std::string& n) const {
    // Later entries win: a derived type may re-register a base field.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

// Searched from the back like the fields: if "Open" is registered twice, the second registration
// is the one found.
const OperationInfo* ComponentType::FindOperation(const std::string& n) const {
    for (auto it = operations.rbegin(); it != operations.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

const FieldInfo* AssetType::FindField(const std::string& n) const {
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

const ComponentType* TypeRegistry::FindComponent(const std::string& name) const {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::FindComponent(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

// Gives the same entry that FindComponent returns, so changes made through it show up in later
// lookups.
ComponentType* TypeRegistry::MutableComponent(const std::string& name) {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : &it->second;
}

const AssetType* TypeRegistry::FindAsset(const std::string& name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : &it->second;
}

// Records are keyed by C++ type, not by an authored name.
const AssetType* TypeRegistry::FindRecord(const std::type_info& type) const {
    auto it = records_.find(std::type_index(type));
    return it == records_.end() ? nullptr : &it->second;
}

}  // namespace Platform
