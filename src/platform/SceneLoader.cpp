/*
 * Turns parsed scene and template JSON into scene objects that are not yet placed in a running
 * scene. BuildScene and BuildTemplate are the outer calls: they catch AuthoringError, log it and
 * discard what was built, so a load gives a whole result or none. In between, BuildObject recurses
 * through children and calls BuildTemplateTree for template instances. Two things travel along:
 * the LoadContext, which tracks the file, object, component and field being read, and the built
 * list, which records each new object for Discard. Code after a ctx.Fail relies on it not
 * returning.
 */
#include "platform/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace Platform {

using nlohmann::json;

namespace {
// Climbs the parents and puts each name in front, so C under B under A gives "A/B/C".
std::string PathOf(SceneObject* o) {
    std::string path = o->Name();
    for (Transform* t = o->GetTransform()->Parent(); t; t = t->Parent()) path = t->GetSceneObject()->Name() + "/" + path;
    return path;
}

// Each part is optional, and a missing one leaves the transform as it is; a template instance thus
// keeps the template's rotation when it gives just a position. ctx.field names the key under read
// and is cleared at the end so that it does not stick to later errors.
void ReadPose(const json& def, SceneObject* obj, LoadContext& ctx) {
    Transform* t = obj->GetTransform();
    if (def.contains("position")) {
        ctx.field = "position";
        Vector3 p;
        FieldCodec<Vector3>::Read(def["position"], p, ctx);
        t->SetLocalPosition(p);
    }
    if (def.contains("rotation")) {
        ctx.field = "rotation";
        Quaternion q;
        FieldCodec<Quaternion>::Read(def["rotation"], q, ctx);
        t->SetLocalRotation(q);
    }
    if (def.contains("scale")) {
        ctx.field = "scale";
        Vector3 s;
        FieldCodec<Vector3>::Read(def["scale"], s, ctx);
        t->SetLocalScale(s);
    }
    ctx.field.clear();
}

void ReadObjectProperties(const json& def, SceneObject* obj, LoadContext& ctx) {
    if (def.contains("tag")) {
        ctx.field = "tag";
        std::string tag;
        FieldCodec<std::string>::Read(def["tag"], tag, ctx);
        obj->SetTag(tag);
    }
    if (def.contains("layer")) {
        ctx.field = "layer";
        int layer = 0;
        FieldCodec<int>::Read(def["layer"], layer, ctx);
        // Both ends are allowed: 0 and 31 pass, -1 and 32 fail before the layer is set.
        if (layer < 0 || layer > 31) ctx.Fail("layers are 0 to 31");
        obj->SetLayer(layer);
    }
    if (def.contains("active")) {
        ctx.field = "active";
        bool active = true;
        FieldCodec<bool>::Read(def["active"], active, ctx);
        obj->SetActive(active);
    }
    ctx.field.clear();
    ReadPose(def, obj, ctx);
}
}  // namespace

// Applies a JSON object's keys to one component, both for a fresh component and for a "set"
// override. The json type keeps its keys sorted, so fields are read in alphabetical order and not
// in the order of the file; a field's reader can't count on another having been read because it is
// written first.
void SceneLoader::ReadComponentFields(const json& def, SceneObject*, Component* c, const ComponentType& type,
                                      LoadContext& ctx) {
    for (auto& [key, value] : def.items()) {
        if (key == "type") continue;
        ctx.field = key;
        // Handled before the registry lookup, so "enabled" works for every component type without
        // being registered, and a registered field of that name would not be reached from here.
        if (key == "enabled") {
            bool enabled = true;
            FieldCodec<bool>::Read(value, enabled, ctx);
            c->SetEnabled(enabled);
            continue;
        }
        const FieldInfo* f = type.FindField(key);
        if (!f) ctx.Fail("unknown field of " + type.name);
        f->read(c, value, ctx);
    }
    ctx.field.clear();
}

// Builds one object and, through recursion, its children. The order matters: the object or
// template instance first, then name and parent link, then the object's own properties,
// components, overrides and finally children. Errors leave as exceptions, and the outer caller
// cleans up through built.
SceneObject* SceneLoader::BuildObject(Engine& engine, const json& def, LoadContext& ctx, SceneObject* parent,
                                      std::vector<SceneObject*>& built) {
    if (!def.is_object()) ctx.Fail("an object definition must be a JSON object");
    SceneObject* obj = nullptr;
    std::string savedPath = ctx.objectPath;
    if (def.contains("template")) {
        if (!def["template"].is_string()) ctx.Fail("\"template\" must be a template name");
        std::string name = def["template"].get<std::string>();
        const Template* tmpl = nullptr;
        try {
            tmpl = Assets::LoadTemplate(name);
        } catch (const AuthoringError& e) {
            // Raised again through this context, so that the error is tied to the place that asked
            // for the template as well as to the template's own problem.
            ctx.Fail(std::string("template can't be loaded: ") + e.what());
        }
        // The template's objects go into the same built list, so a later error in the scene
        // discards them too.
        obj = BuildTemplateTree(engine, *tmpl, built);
        if (!obj) ctx.Fail("template '" + name + "' has errors (see above)");
    } else {
        std::string name = def.value("name", "Object");
        obj = engine.NewUnplacedObject(name);
        // Recorded right after creation, before a later step can throw, or Discard would miss it.
        built.push_back(obj);
    }
    if (def.contains("name")) {
        if (!def["name"].is_string()) ctx.Fail("\"name\" must be a string");
        obj->SetName(def["name"].get<std::string>());
    }
    if (parent) {
        Transform* t = obj->GetTransform();
        engine.LinkUnplaced(t, parent->GetTransform());
    }
    // Taken after naming and linking, so the path has the final name and all the ancestors.
    ctx.objectPath = PathOf(obj);
    static const char* known[] = {"name", "template", "tag", "layer", "active", "keepAcrossLoads", "position",
                                  "rotation", "scale", "components", "children", "set"};
    for (auto& [key, value] : def.items()) {
        bool ok = false;
        for (const char* k : known) ok |= key == k;
        // A misspelt key such as "positon" stops the load here instead of being silently ignored.
        if (!ok) ctx.Fail("unknown key '" + key + "'");
    }
    ReadObjectProperties(def, obj, ctx);
    if (def.contains("keepAcrossLoads")) {
        ctx.field = "keepAcrossLoads";
        bool keep = false;
        FieldCodec<bool>::Read(def["keepAcrossLoads"], keep, ctx);
        engine.RequestKeepAcrossLoads(obj, keep);
        ctx.field.clear();
    }
    if (def.contains("components")) {
        if (def.contains("template")) ctx.Fail("a template instance changes components through \"set\"");
        const json& comps = def["components"];
        if (!comps.is_array()) ctx.Fail("\"components\" must be an array");
        for (const json& cdef : comps) {
            if (!cdef.is_object() || !cdef.contains("type") || !cdef["type"].is_string())
                ctx.Fail("each component needs a \"type\" string");
            std::string typeName = cdef["type"].get<std::string>();
            ctx.component = typeName;
            const ComponentType* type = TypeRegistry::Get().FindComponent(typeName);
            if (!type) ctx.Fail("unknown component type");
            std::unique_ptr<Component> c = type->create();
            // Kept for reading the fields, since the move below hands ownership to the object and
            // leaves c empty.
            Component* raw = c.get();
            engine.Attach(obj, std::move(c));
            ReadComponentFields(cdef, obj, raw, *type, ctx);
            ctx.component.clear();
        }
    }
    // Runs after the template's own fields were read, so it overrides them one by one: with speed
    // 2 and range 9 in the template, a "set" of speed 5 gives speed 5 and range 9.
    if (def.contains("set")) {
        if (!def["set"].is_object()) ctx.Fail("\"set\" must be an object of component types");
        for (auto& [typeName, fields] : def["set"].items()) {
            ctx.component = typeName;
            const ComponentType* type = TypeRegistry::Get().FindComponent(typeName);
            if (!type) ctx.Fail("unknown component type");
            Component* target = nullptr;
            // Stops at the first component with this type name; if the object has two of the same
            // type, the second can't be changed through "set".
            for (auto& c : obj->Components())
                if (c->TypeName() == typeName) {
                    target = c.get();
                    break;
                }
            if (!target) ctx.Fail("the instance has no such component to set");
            if (!fields.is_object()) ctx.Fail("expected an object of fields");
            ReadComponentFields(fields, obj, target, *type, ctx);
            ctx.component.clear();
        }
    }
    if (def.contains("children")) {
        const json& children = def["children"];
        if (!children.is_array()) ctx.Fail("\"children\" must be an array");
        // Passes this object as the parent. For a template instance, these children are added to
        // those the template brought.
        for (const json& cdef : children) BuildObject(engine, cdef, ctx, obj, built);
    }
    // Back to the caller's path, so that an error after this child is reported for the parent
    // again.
    ctx.objectPath = savedPath;
    return obj;
}

// Uses a context of its own, so errors name the template's file, and deferred steps see just this
// template's root. They run before the tree is returned, hence before an instance's overrides are
// read. Exceptions pass through; the caller holds built and discards it.
SceneObject* SceneLoader::BuildTemplateTree(Engine& engine, const Template& tmpl, std::vector<SceneObject*>& built) {
    LoadContext ctx;
    ctx.file = tmpl.File();
    SceneObject* root = BuildObject(engine, tmpl.Root(), ctx, nullptr, built);
    ctx.roots = {root};
    ctx.RunDeferred();
    return root;
}

void SceneLoader::Discard(Engine& engine, std::vector<SceneObject*>& built) {
    // Unplaced objects have run no lifecycle step; destroying them only releases them.
    for (SceneObject* o : built) engine.Destroy(o);
    built.clear();
}

// Expects roots to be empty: the whole list goes to the deferred steps, and a failure clears it.
// On success roots holds the top-level objects in file order, while built is dropped without
// touching the objects it points to.
bool SceneLoader::BuildScene(Engine& engine, const json& doc, const std::string& file, std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> built;
    LoadContext ctx;
    ctx.file = file;
    try {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            ctx.Fail("a scene needs an \"objects\" array");
        for (auto& [key, value] : doc.items())
            if (key != "objects") ctx.Fail("unknown key '" + key + "'");
        for (const json& def : doc["objects"]) roots.push_back(BuildObject(engine, def, ctx, nullptr, built));
        ctx.roots = roots;
        // Deferred steps wait until every root exists, so they can deal with objects defined later
        // in the file.
        ctx.RunDeferred();
    } catch (const AuthoringError& e) {
        Log::Error(std::string("Scene not loaded: ") + e.what());
        Discard(engine, built);
        roots.clear();
        return false;
    }
    return true;
}

SceneObject* SceneLoader::BuildTemplate(Engine& engine, const Template& tmpl) {
    std::vector<SceneObject*> built;
    try {
        return BuildTemplateTree(engine, tmpl, built);
    } catch (const AuthoringError& e) {
        // A failed template costs one log line and a null result, so callers must check for null.
        Log::Error(std::string("Template '") + tmpl.Name() + "' not instantiated: " + e.what());
        Discard(engine, built);
        return nullptr;
    }
}

}  // namespace Platform
