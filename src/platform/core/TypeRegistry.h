#pragma once
// Registration of component and data-asset types for authored data: the name a type is authored
// under, how to make one, its authored fields and the operations authored events may call.
// Registration is ordinary code, called once at start-up (see RegisterPlatformTypes and
// RegisterGameTypes):
//
//   void Fish::Register(TypeRegistry& r) {
//       r.AddComponent<Fish>("Fish")
//           .Field("fishData", &Fish::fishData)
//           .Field("resistanceBar", &Fish::resistanceBar)
//           .Operation("Catch", &Fish::Catch);
//   }
//
// A field's C++ type picks its reader (FieldCodec.h); unknown fields are authoring errors. A field
// of numbers may declare its range (FieldRange.h) as a third argument:
//       .Field("mass", &RigidBody::mass_, FieldRange{0.001, 100000})
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/FieldRange.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Vector2Int.h"
#include "platform/core/Vector3Int.h"

namespace Platform {

class Component;

// `self` is always the Component* (or DataAsset*) base of the object, whatever the derived type.
struct FieldInfo {
    std::string name;
    std::function<void(void* self, const nlohmann::json&, LoadContext&)> read;
    // For the field list: what is authored, and the range of its numbers when it has any.
    std::string kind = "value";
    bool hasNumbers = false;
    FieldRange range = FieldRange::IntDefault();
};
struct OperationInfo {
    std::string name;
    std::function<void(Object* self, const AuthoredArgument&)> call;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    const FieldInfo* FindField(const std::string& n) const;
    const OperationInfo* FindOperation(const std::string& n) const;
};

struct AssetType {
    std::string name;
    std::function<std::unique_ptr<DataAsset>()> create;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(const std::string& n) const;
};

namespace detail {
template <class M>
std::string KindName() {
    if constexpr (std::is_same_v<M, int>)
        return "int";
    else if constexpr (std::is_same_v<M, float>)
        return "float";
    else if constexpr (std::is_same_v<M, double>)
        return "number";
    else if constexpr (std::is_same_v<M, bool>)
        return "bool";
    else if constexpr (std::is_same_v<M, std::string>)
        return "string";
    else if constexpr (std::is_same_v<M, Vector2>)
        return "Vector2";
    else if constexpr (std::is_same_v<M, Vector3>)
        return "Vector3";
    else if constexpr (std::is_same_v<M, Vector2Int>)
        return "Vector2Int";
    else if constexpr (std::is_same_v<M, Vector3Int>)
        return "Vector3Int";
    else if constexpr (std::is_same_v<M, Quaternion>)
        return "rotation (Euler degrees)";
    else if constexpr (std::is_same_v<M, Color>)
        return "colour";
    else if constexpr (std::is_same_v<M, TemplateRef>)
        return "template";
    else if constexpr (std::is_same_v<M, AuthoredEvent>)
        return "event";
    else if constexpr (std::is_same_v<M, Ref<SceneObject>>)
        return "object path";
    else if constexpr (std::is_pointer_v<M>)
        return "data asset";
    else if constexpr (std::is_base_of_v<AuthoredRecord, M>)
        return "record";
    else
        return "value";
}
template <class M>
struct ListKind {
    static std::string Name() { return KindName<M>(); }
};
template <class T>
struct ListKind<std::vector<T>> {
    static std::string Name() { return "list of " + ListKind<T>::Name(); }
};
template <class T>
struct ListKind<Ref<T>> {
    static std::string Name() { return std::is_same_v<T, SceneObject> ? "object path" : "component path"; }
};

template <class Self, class Arg>
void CallWithArgument(Self* self, void (Self::*op)(Arg), const AuthoredArgument& a) {
    using A = std::decay_t<Arg>;
    if constexpr (std::is_same_v<A, int>) {
        if (auto* v = std::get_if<int>(&a)) return (self->*op)(*v);
        if (auto* f = std::get_if<float>(&a)) return (self->*op)(static_cast<int>(*f));
        if (auto* b = std::get_if<bool>(&a)) return (self->*op)(*b ? 1 : 0);
        (self->*op)(0);
    } else if constexpr (std::is_same_v<A, float>) {
        if (auto* v = std::get_if<float>(&a)) return (self->*op)(*v);
        if (auto* i = std::get_if<int>(&a)) return (self->*op)(static_cast<float>(*i));
        (self->*op)(0.0f);
    } else if constexpr (std::is_same_v<A, bool>) {
        if (auto* v = std::get_if<bool>(&a)) return (self->*op)(*v);
        if (auto* i = std::get_if<int>(&a)) return (self->*op)(*i != 0);
        (self->*op)(false);
    } else {
        static_assert(std::is_same_v<A, std::string>, "operations take nothing, int, float, bool or string");
        if (auto* v = std::get_if<std::string>(&a)) return (self->*op)(*v);
        (self->*op)(std::string());
    }
}
}  // namespace detail

// Field registration shared by the three builders. `Base` is the static type that a field's `self`
// points at: Component for components, DataAsset for data assets, the record itself for records.
template <class Derived, class T, class Base>
class FieldsBuilder {
public:
    explicit FieldsBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}

    template <class M, class C>
    Derived& Field(const std::string& name, M C::*member) {
        return AddField(name, member, DefaultFieldRange<M>());
    }
    // A field of numbers with its range.
    template <class M, class C>
    Derived& Field(const std::string& name, M C::*member, FieldRange range) {
        static_assert(FieldNumbers<M>::kHasNumbers, "only a field of numbers has a range");
        range.declared = true;
        return AddField(name, member, range);
    }
    // An enum authored by name.
    template <class E, class C>
    Derived& EnumField(const std::string& name, E C::*member, std::map<std::string, E> names) {
        fields_.push_back({name, [member, names](void* self, const nlohmann::json& j, LoadContext& ctx) {
                               Self(self)->*member = ReadEnum(j, names, ctx);
                           }});
        return static_cast<Derived&>(*this);
    }

protected:
    static T* Self(void* self) { return static_cast<T*>(static_cast<Base*>(self)); }
    template <class M, class C>
    Derived& AddField(const std::string& name, M C::*member, FieldRange range) {
        FieldInfo info{name, [member, range](void* self, const nlohmann::json& j, LoadContext& ctx) {
                           M& target = Self(self)->*member;
                           FieldCodec<M>::Read(j, target, ctx);
                           CheckFieldRange(target, range, ctx);
                       }};
        info.kind = detail::ListKind<M>::Name();
        info.hasNumbers = FieldNumbers<M>::kHasNumbers;
        info.range = range;
        fields_.push_back(std::move(info));
        return static_cast<Derived&>(*this);
    }
    std::vector<FieldInfo>& fields_;
};

template <class T>
class ComponentTypeBuilder : public FieldsBuilder<ComponentTypeBuilder<T>, T, Component> {
public:
    explicit ComponentTypeBuilder(ComponentType& t)
        : FieldsBuilder<ComponentTypeBuilder<T>, T, Component>(t.fields), type_(t) {}

    template <class C>
    ComponentTypeBuilder& Operation(const std::string& name, void (C::*op)()) {
        type_.operations.push_back({name, [op](Object* self, const AuthoredArgument&) {
                                        (static_cast<T*>(static_cast<Component*>(self))->*op)();
                                    }});
        return *this;
    }
    template <class C, class Arg>
    ComponentTypeBuilder& Operation(const std::string& name, void (C::*op)(Arg)) {
        type_.operations.push_back({name, [op](Object* self, const AuthoredArgument& a) {
                                        detail::CallWithArgument<C, Arg>(
                                            static_cast<T*>(static_cast<Component*>(self)), op, a);
                                    }});
        return *this;
    }
    // Copies the fields and operations of an already registered base type.
    ComponentTypeBuilder& Inherits(const std::string& baseName);

private:
    ComponentType& type_;
};

template <class T>
class RecordTypeBuilder : public FieldsBuilder<RecordTypeBuilder<T>, T, T> {
public:
    explicit RecordTypeBuilder(AssetType& t) : FieldsBuilder<RecordTypeBuilder<T>, T, T>(t.fields) {}
};

template <class T>
class AssetTypeBuilder : public FieldsBuilder<AssetTypeBuilder<T>, T, DataAsset> {
public:
    explicit AssetTypeBuilder(AssetType& t) : FieldsBuilder<AssetTypeBuilder<T>, T, DataAsset>(t.fields) {}
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T>
    ComponentTypeBuilder<T> AddComponent(const std::string& name) {
        ComponentType& t = components_[name];
        t = ComponentType{};
        t.name = name;
        t.create = [] { return std::unique_ptr<Component>(new T()); };
        byType_[std::type_index(typeid(T))] = &t;
        // Registered types are numbered in registration order, which keeps their numbers small.
        ComponentTypeIds::Of<T>();
        return ComponentTypeBuilder<T>(t);
    }
    template <class T>
    AssetTypeBuilder<T> AddAsset(const std::string& name) {
        AssetType& t = assets_[name];
        t = AssetType{};
        t.name = name;
        t.create = [] { return std::unique_ptr<DataAsset>(new T()); };
        return AssetTypeBuilder<T>(t);
    }

    // A plain record type (derives AuthoredRecord); `self` of its fields is the record itself.
    template <class T>
    RecordTypeBuilder<T> AddRecord(const std::string& name) {
        AssetType& t = records_[std::type_index(typeid(T))];
        t = AssetType{};
        t.name = name;
        return RecordTypeBuilder<T>(t);
    }
    const AssetType* FindRecord(const std::type_info& type) const;

    const ComponentType* FindComponent(const std::string& name) const;
    const ComponentType* FindComponent(const std::type_info& type) const;
    const AssetType* FindAsset(const std::string& name) const;
    ComponentType* MutableComponent(const std::string& name);

    // Every registered type with its authored fields, their kinds and the ranges of their numbers,
    // one line per field ("Boat.fishContainersDistance  float  -1e+06 to 1e+06"), components, then
    // data assets, then records, each by name. `brinholt --fields` prints it.
    std::string FieldList() const;

private:
    std::map<std::string, ComponentType> components_;
    std::map<std::string, AssetType> assets_;
    std::map<std::type_index, ComponentType*> byType_;
    std::map<std::type_index, AssetType> records_;
};

template <class T>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::Inherits(const std::string& baseName) {
    const ComponentType* base = TypeRegistry::Get().FindComponent(baseName);
    if (!base) throw std::logic_error("Inherits: base type '" + baseName + "' is not registered yet");
    type_.fields.insert(type_.fields.begin(), base->fields.begin(), base->fields.end());
    type_.operations.insert(type_.operations.begin(), base->operations.begin(), base->operations.end());
    return *this;
}

}  // namespace Platform
