/*
 * Turns authored JSON values into the C++ values of fields, rejecting a wrong JSON type or an
 * out-of-range number through ctx.Fail. Numbers, text, vectors, colours, templates and data assets
 * are settled as soon as they are read. Paths to scene objects and components are only checked for
 * type at first; the lookup goes to LoadContext::Defer, because the object named may not exist
 * yet. Deferred work writes through pointers into the destination, so a field must keep its
 * address until that work has run. The code after a failed check relies on ctx.Fail not returning.
 */
#include "platform/core/FieldCodec.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/FieldRange.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

using nlohmann::json;

// Accepts a float without a fraction as well as an integer: 8.0 gives 8, 8.5 fails. Each branch
// checks the range in the type the JSON value is stored in, before narrowing.
int AuthoredInt(const json& j, LoadContext& ctx, const std::string& what) {
    // The JSON reader keeps integers as 64-bit values: 4294967299 must not wrap to 3.
    if (j.is_number_unsigned()) {
        // This branch has to come before the signed one, since is_number_integer is also true for
        // unsigned values. Read as int64_t, 18446744073709551615 would turn into -1 and pass the
        // range check.
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT_MAX))
            ctx.Fail(what + std::to_string(u) + " is beyond the range of a whole number (" +
                     std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + ")");
        return static_cast<int>(u);
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v < INT_MIN || v > INT_MAX)
            ctx.Fail(what + std::to_string(v) + " is beyond the range of a whole number (" +
                     std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + ")");
        return static_cast<int>(v);
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::floor(d) != d) ctx.Fail(what + "expected a whole number");
        // Both int limits are exact in a double, so 2147483647.0 passes and 2147483648.0 fails.
        // Casting a double outside the int range is undefined behaviour, hence the check before
        // the cast.
        if (d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX))
            ctx.Fail(what + FormatAuthoredNumber(d) + " is beyond the range of a whole number (" +
                     std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + ")");
        return static_cast<int>(d);
    }
    ctx.Fail(what + "expected a whole number");
}

float AuthoredFloat(const json& j, LoadContext& ctx, const std::string& what) {
    if (!j.is_number()) ctx.Fail(what + "expected a number");
    const double d = j.get<double>();
    // Compared as a double, before narrowing: 1e39 is a valid double but exceeds FLT_MAX, about
    // 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
        ctx.Fail(what + FormatAuthoredNumber(d) + " is beyond the range of a float");
    return static_cast<float>(d);
}

void FieldCodec<int>::Read(const json& j, int& out, LoadContext& ctx) {
    out = AuthoredInt(j, ctx);
}

void FieldCodec<float>::Read(const json& j, float& out, LoadContext& ctx) {
    out = AuthoredFloat(j, ctx);
}

void FieldCodec<double>::Read(const json& j, double& out, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    out = j.get<double>();
    // Unlike the int and float readers, this one has already stored the value in `out` when the
    // check fails.
    if (!std::isfinite(out)) ctx.Fail("expected a finite number");
}

void FieldCodec<bool>::Read(const json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false");
    out = j.get<bool>();
}

void FieldCodec<std::string>::Read(const json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    out = j.get<std::string>();
}

namespace {
// Fetches one component by position from an array or by key from an object. If it is absent, an
// optional component yields `fallback` and a required one fails by name.
float Number(const json& j, const char* key, size_t index, LoadContext& ctx, bool optional = false,
             float fallback = 0.0f) {
    const json* v = nullptr;
    if (j.is_array()) {
        if (index < j.size()) v = &j[index];
    } else if (j.contains(key)) {
        // Reached only after contains(): operator[] on a const json must not be given a missing
        // key.
        v = &j[key];
    }
    if (!v) {
        if (optional) return fallback;
        ctx.Fail(std::string("missing component '") + key + "'");
    }
    return AuthoredFloat(*v, ctx, std::string("component '") + key + "': ");
}
// Checks only the outer shape. An object passes whatever its keys; Number then reports a required
// one that is missing, and extra keys are ignored.
void ExpectVector(const json& j, size_t minSize, size_t maxSize, LoadContext& ctx) {
    if (j.is_array()) {
        if (j.size() < minSize || j.size() > maxSize)
            ctx.Fail("expected an array of " + std::to_string(minSize) + " numbers");
    } else if (!j.is_object()) {
        ctx.Fail("expected an array of numbers");
    }
}
}  // namespace

void FieldCodec<Vector2>::Read(const json& j, Vector2& out, LoadContext& ctx) {
    ExpectVector(j, 2, 2, ctx);
    // Braced initialisers are evaluated left to right, so with both components missing the error
    // names x.
    out = {Number(j, "x", 0, ctx), Number(j, "y", 1, ctx)};
}

void FieldCodec<Vector3>::Read(const json& j, Vector3& out, LoadContext& ctx) {
    ExpectVector(j, 3, 3, ctx);
    out = {Number(j, "x", 0, ctx), Number(j, "y", 1, ctx), Number(j, "z", 2, ctx)};
}

void FieldCodec<Quaternion>::Read(const json& j, Quaternion& out, LoadContext& ctx) {
    Vector3 e;
    // Going through the Vector3 reader means angles may also be written as an object with x, y and
    // z.
    FieldCodec<Vector3>::Read(j, e, ctx);
    out = Quaternion::Euler(e);
}

void FieldCodec<Color>::Read(const json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        auto c = Color::FromHex(j.get<std::string>());
        if (!c) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        out = *c;
        return;
    }
    ExpectVector(j, 3, 4, ctx);
    // Alpha is the only optional component: [1, 0, 0] has no index 3, so it becomes opaque with a
    // = 1.
    out = {Number(j, "r", 0, ctx), Number(j, "g", 1, ctx), Number(j, "b", 2, ctx),
           Number(j, "a", 3, ctx, true, 1.0f)};
}

void FieldCodec<TemplateRef>::Read(const json& j, TemplateRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a template name or null");
    try {
        out.tmpl = Assets::LoadTemplate(j.get<std::string>());
    } catch (const AuthoringError& e) {
        // Fails again through this ctx, so the error names the field holding the reference as well
        // as the reason the template gave.
        ctx.Fail(std::string("template '") + j.get<std::string>() + "' can't be loaded: " + e.what());
    }
}

// Needs the tree to be built, so call it from deferred work. `j` must be null or a string; callers
// here check that before deferring.
SceneObject* ResolveObjectPath(const json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    std::string path = j.get<std::string>();
    SceneObject* o = ctx.FindByPath(path);
    if (!o) ctx.Fail("no scene object at path '" + path + "'");
    return o;
}

// `pick` carries the wanted component type as a plain function pointer, which lets this body stay
// out of the header's templates. A null result means a null path; an object lacking the component
// fails.
Component* ResolveComponentPath(const json& j, LoadContext& ctx, Component* (*pick)(SceneObject*),
                                const char*) {
    SceneObject* o = ResolveObjectPath(j, ctx);
    if (!o) return nullptr;
    Component* c = pick(o);
    if (!c)
        ctx.Fail("the object at path '" + j.get<std::string>() + "' has no component of the field's type");
    return c;
}

void DeferPath(const json& j, LoadContext& ctx, std::function<void(const json& path, LoadContext&)> resolve) {
    if (!j.is_string()) ctx.Fail("expected a path string or null");
    // The closure owns copies of the path and the callback, so it does not depend on `j` outliving
    // this call.
    ctx.Defer([path = j, resolve = std::move(resolve)](LoadContext& c) { resolve(path, c); });
}

// Needs no deferral, as assets come from Assets and not from the scene tree. The caller checks the
// asset's concrete type.
const DataAsset* ResolveAsset(const json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) ctx.Fail("expected a data asset name or null");
    try {
        return Assets::LoadAsset(j.get<std::string>());
    } catch (const AuthoringError& e) {
        ctx.Fail(std::string("data asset '") + j.get<std::string>() + "' can't be loaded: " + e.what());
    }
}

// `record` must point to an object of exactly `type`, because the field readers receive it as an
// untyped pointer. Fields absent from the JSON are left as they were.
void ReadRecordFields(const json& j, void* record, const std::type_info& type, LoadContext& ctx) {
    const AssetType* rt = TypeRegistry::Get().FindRecord(type);
    if (!rt) ctx.Fail("record type is not registered");
    if (!j.is_object()) ctx.Fail("expected an object of " + rt->name + " fields");
    std::string saved = ctx.field;
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = rt->FindField(key);
        if (!f) ctx.Fail("unknown field '" + key + "' of " + rt->name);
        // Extends the path used in errors and restores it afterwards, so siblings don't pile up:
        // inside "Levels[1]", key "Cost" reads as "Levels[1].Cost".
        ctx.field = saved + "." + key;
        f->read(record, value, ctx);
        ctx.field = saved;
    }
}

// Checks the shape and argument of each call at once, then defers looking up its target and
// operation. Null leaves the event empty.
void FieldCodec<AuthoredEvent>::Read(const json& j, AuthoredEvent& out, LoadContext& ctx) {
    out = AuthoredEvent();
    if (j.is_null()) return;
    if (!j.is_array()) ctx.Fail("expected an array of calls");
    // A pointer, because the [=] capture below would copy the event itself if it named `out`, and
    // the calls would be added to the copy.
    AuthoredEvent* target = &out;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& call = j[i];
        if (!call.is_object() || !call.contains("target") || !call.contains("operation") ||
            !call["target"].is_string() || !call["operation"].is_string())
            ctx.Fail("call " + std::to_string(i) + " needs a \"target\" path and an \"operation\" name");
        AuthoredArgument arg;
        const std::string where = "call " + std::to_string(i) + ": ";
        for (auto& [key, value] : call.items()) {
            if (key == "target" || key == "operation") continue;
            // A component that is not a string falls through to the failure below, so the later
            // get<std::string>() can rely on its type.
            if (key == "component" && value.is_string()) continue;
            // Stricter than AuthoredInt alone: 3.0 is stored as a float and is rejected under
            // "int", while "float" accepts a plain 3.
            if (key == "int" && value.is_number_integer())
                arg = AuthoredInt(value, ctx, where + "\"int\" ");
            else if (key == "float" && value.is_number())
                arg = AuthoredFloat(value, ctx, where + "\"float\" ");
            else if (key == "string" && value.is_string())
                arg = value.get<std::string>();
            else if (key == "bool" && value.is_boolean())
                arg = value.get<bool>();
            else
                ctx.Fail(where + "unknown or mistyped key '" + key + "'");
        }
        std::string component =
            call.contains("component") ? call["component"].get<std::string>() : std::string();
        std::string operation = call["operation"].get<std::string>();
        json path = call["target"];
        ctx.Defer([=](LoadContext& c) {
            // Never null here: the path was checked to be a string, and an unknown path fails.
            SceneObject* obj = ResolveObjectPath(path, c);
            AuthoredEvent::Call result;
            result.argument = arg;
            result.description =
                path.get<std::string>() + (component.empty() ? "" : "." + component) + "." + operation;
            if (component.empty()) {
                if (operation != "SetActive")
                    c.Fail("scene objects offer only the operation SetActive, not '" + operation + "'");
                result.target = obj->Id();
                result.operation = [](Object* self, const AuthoredArgument& a) {
                    // A bool is used as it is and an int counts as true unless 0; with neither,
                    // the object is activated. So "int": 0 deactivates, and a call without an
                    // argument activates.
                    const bool* b = std::get_if<bool>(&a);
                    const int* n = std::get_if<int>(&a);
                    static_cast<SceneObject*>(self)->SetActive(b ? *b : n ? *n != 0 : true);
                };
            } else {
                const ComponentType* type = TypeRegistry::Get().FindComponent(component);
                if (!type) c.Fail("unknown component type '" + component + "'");
                // Looked up while loading, so a misspelt operation is an authoring error and not a
                // surprise when the event fires.
                const OperationInfo* op = type->FindOperation(operation);
                if (!op) c.Fail("component type '" + component + "' has no operation '" + operation + "'");
                Component* found = nullptr;
                for (auto& comp : obj->Components())
                    if (comp->TypeName() == component) {
                        // The first component whose type name equals the authored one wins when
                        // the object has several.
                        found = comp.get();
                        break;
                    }
                if (!found) c.Fail("the object at '" + path.get<std::string>() + "' has no " + component);
                result.target = found->Id();
                result.operation = op->call;
            }
            target->AddCall(std::move(result));
        });
    }
}

}  // namespace Platform
