/*
 * Answers lookups in the tables of registered types and writes those tables out as text. A lookup
 * hands out a pointer into the registry's own storage, or nullptr when the key is unknown. The
 * types sit in std::map nodes, which stay put as others are added; fields and operations sit in
 * vectors, so a pointer to one holds only until that type registers more.
 */
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Platform {

// Built on the first call, so registration does not depend on the order of static initialisers.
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

// Searched from the back because Inherits puts the base's operations in front: a derived type's
// own is met first.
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

// Matches the exact type: a class derived from a registered one, but not registered itself, gives
// nullptr.
const ComponentType* TypeRegistry::FindComponent(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

ComponentType* TypeRegistry::MutableComponent(const std::string& name) {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : &it->second;
}

const AssetType* TypeRegistry::FindAsset(const std::string& name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : &it->second;
}

const AssetType* TypeRegistry::FindRecord(const std::type_info& type) const {
    auto it = records_.find(std::type_index(type));
    return it == records_.end() ? nullptr : &it->second;
}

std::string FormatAuthoredNumber(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-infinity" : "infinity";
    // Whole numbers are written in full: 100000 would leave the loop below as 1e+05. The bound
    // keeps the cast within long long.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    // The fewest digits that read back as the value; as the float it was, when it was one (so a
    // float field's 1e30 shows as 1e+30, not as the double nearest that float).
    const bool isFloat =
        std::fabs(v) <= static_cast<double>(FLT_MAX) && static_cast<double>(static_cast<float>(v)) == v;
    char buf[40];
    // 17 significant digits bring back any double, so the loop ends on a text that reads back. The
    // float 0.1 is 0.10000000149011612 as a double, yet stops at one digit.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (isFloat ? std::strtof(buf, nullptr) == static_cast<float>(v) : std::strtod(buf, nullptr) == v)
            break;
    }
    return buf;
}

std::string FieldRange::Text() const {
    return FormatAuthoredNumber(min) + " to " + FormatAuthoredNumber(max);
}

namespace {
void ListFields(std::string& out, const std::string& section, const std::string& type,
                const std::vector<FieldInfo>& fields) {
    // Later entries win (a derived type re-registering a base field): list each name once.
    std::vector<const FieldInfo*> shown;
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (std::none_of(shown.begin(), shown.end(), [&](const FieldInfo* f) { return f->name == it->name; }))
            shown.push_back(&*it);
    // Back to registration order, an overridden name standing where it was last registered: a, b,
    // a gives b, a.
    std::reverse(shown.begin(), shown.end());
    for (const FieldInfo* f : shown) {
        out += section + " " + type + "." + f->name + "  " + f->kind;
        if (f->hasNumbers) out += "  " + f->range.Text();
        out += "\n";
    }
}
}  // namespace

std::string TypeRegistry::FieldList() const {
    std::string out;
    for (auto& [name, t] : components_) ListFields(out, "component", name, t.fields);
    for (auto& [name, t] : assets_) ListFields(out, "asset", name, t.fields);
    // The records are keyed by type, whose order may differ between compilers; sorting by name
    // keeps the list steady.
    std::vector<const AssetType*> records;
    for (auto& [type, t] : records_) records.push_back(&t);
    std::sort(records.begin(), records.end(),
              [](const AssetType* a, const AssetType* b) { return a->name < b->name; });
    for (const AssetType* t : records) ListFields(out, "record", t->name, t->fields);
    return out;
}

}  // namespace Platform
