#pragma once
// Readers of authored field values, chosen by the field's C++ type. Add a specialisation of
// FieldCodec<T> next to a new type to make it authorable. Every reader rejects a value of the wrong
// JSON type through ctx.Fail (which names file, object, component and field).
//
// Only the forward declaration of nlohmann::json is seen here: the templates reach into values
// through JsonAccess.h, and the readers of the plain types live in FieldCodec.cpp.
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/AuthoredEvent.h"
#include "platform/core/Color.h"
#include "platform/core/JsonAccess.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace Platform {

class SceneObject;
class Component;
class DataAsset;

// An authored number checked for the C++ type it goes into: a whole number within the int range;
// a finite number within the float range. Anything else fails through ctx, the message starting
// with `what` ("component 'x' ") when given. Readers of other number-holding types use these.
int AuthoredInt(const nlohmann::json& j, LoadContext& ctx, const std::string& what = "");
float AuthoredFloat(const nlohmann::json& j, LoadContext& ctx, const std::string& what = "");

template <class T, class Enable = void>
struct FieldCodec {
    static_assert(sizeof(T) == 0, "no FieldCodec for this field type");
};

template <>
struct FieldCodec<int> {
    static void Read(const nlohmann::json& j, int& out, LoadContext& ctx);
};
template <>
struct FieldCodec<float> {
    static void Read(const nlohmann::json& j, float& out, LoadContext& ctx);
};
template <>
struct FieldCodec<double> {
    static void Read(const nlohmann::json& j, double& out, LoadContext& ctx);
};
template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& ctx);
};
// [x, y] or {"x": .., "y": ..}
template <>
struct FieldCodec<Vector2> {
    static void Read(const nlohmann::json& j, Vector2& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vector3> {
    static void Read(const nlohmann::json& j, Vector3& out, LoadContext& ctx);
};
// Euler angles in degrees [x, y, z].
template <>
struct FieldCodec<Quaternion> {
    static void Read(const nlohmann::json& j, Quaternion& out, LoadContext& ctx);
};
// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
template <>
struct FieldCodec<Color> {
    static void Read(const nlohmann::json& j, Color& out, LoadContext& ctx);
};
// A template by name; null for none.
template <>
struct FieldCodec<TemplateRef> {
    static void Read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx);
};
template <>
struct FieldCodec<AuthoredEvent> {
    static void Read(const nlohmann::json& j, AuthoredEvent& out, LoadContext& ctx);
};

// A scene object by path ("Root/Child") within the same file; null for none.
SceneObject* ResolveObjectPath(const nlohmann::json& j, LoadContext& ctx);
// A component of the object at the path: the first of the field's type.
Component* ResolveComponentPath(const nlohmann::json& j, LoadContext& ctx, Component* (*pick)(SceneObject*),
                                const char* typeName);
const DataAsset* ResolveAsset(const nlohmann::json& j, LoadContext& ctx);
// A path field that is not null: fails unless `j` is a string; otherwise keeps a copy of it and
// hands it to `resolve` once the whole file's tree exists (LoadContext::Defer).
void DeferPath(const nlohmann::json& j, LoadContext& ctx,
               std::function<void(const nlohmann::json& path, LoadContext&)> resolve);

template <class T, class O>
Component* PickFrom(O* o) {
    return o->template GetComponent<T>();
}

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        if (Json::IsNull(j)) {
            out.Reset();
            return;
        }
        Ref<T>* target = &out;
        DeferPath(j, ctx, [target](const nlohmann::json& path, LoadContext& c) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                *target = ResolveObjectPath(path, c);
            } else {
                Component* comp = ResolveComponentPath(path, c, &PickFrom<T, SceneObject>, typeid(T).name());
                *target = dynamic_cast<T*>(comp);
            }
        });
    }
};

// Data assets are held as `const T*` (shared, read-only) and named in the authored data.
template <class T>
struct FieldCodec<const T*, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
    static void Read(const nlohmann::json& j, const T*& out, LoadContext& ctx) {
        const DataAsset* a = ResolveAsset(j, ctx);
        if (!a) {
            out = nullptr;
            return;
        }
        out = dynamic_cast<const T*>(a);
        if (!out) ctx.Fail("data asset '" + Json::String(j) + "' is of another type");
    }
};

// Base of plain records authored inside a data asset or component (a chapter of the chapter
// table, one level of an upgrade), registered with TypeRegistry::AddRecord and authored as an
// object of fields.
struct AuthoredRecord {};
void ReadRecordFields(const nlohmann::json& j, void* record, const std::type_info& type, LoadContext& ctx);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_base_of_v<AuthoredRecord, T>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        ReadRecordFields(j, &out, typeid(T), ctx);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!Json::IsArray(j)) ctx.Fail("expected an array");
        // Sized first: deferred reference fixups keep pointers to the elements.
        const size_t n = Json::Size(j);
        out.clear();
        out.resize(n);
        for (size_t i = 0; i < n; ++i) {
            std::string saved = ctx.field;
            ctx.field = saved + "[" + std::to_string(i) + "]";
            FieldCodec<T>::Read(Json::At(j, i), out[i], ctx);
            ctx.field = saved;
        }
    }
};

template <class E>
E ReadEnum(const nlohmann::json& j, const std::map<std::string, E>& names, LoadContext& ctx) {
    if (Json::IsString(j)) {
        auto it = names.find(Json::String(j));
        if (it != names.end()) return it->second;
    }
    std::string allowed;
    for (auto& [n, v] : names) allowed += (allowed.empty() ? "" : ", ") + n;
    ctx.Fail("expected one of: " + allowed);
}

}  // namespace Platform
