/*
 * Builds trees of scene objects from JSON definitions, for whole scenes and for single templates.
 * BuildObject recurses through children and, by way of BuildTemplateTree, through nested
 * templates, while a LoadContext tracks the file, object, component and field for error messages.
 * Every object created goes into one shared `built` list. Errors travel as exceptions to
 * BuildScene or BuildTemplate, which discard that list, so a build yields either the complete tree
 * or nothing. Deferred steps run only after the tree they belong to is complete.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldRange.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

using nlohmann::json;

namespace {
// Reads a vector of the pose and checks each number against the pose's range.
Vector3 ReadPoseVector(const json& j, const char* field, const FieldRange& range, LoadContext& ctx) {
    // Set before reading so that a failure in the codec or the range check can name the field.
    ctx.field = field;
    Vector3 v;
    FieldCodec<Vector3>::Read(j, v, ctx);
    CheckFieldRange(v, range, ctx);
    return v;
}

void ReadPose(const json& def, SceneObject* obj, LoadContext& ctx) {
    Transform* t = obj->GetTransform();
    if (def.contains("position"))
        t->SetLocalPosition(ReadPoseVector(def["position"], "position",
                                           {-SceneLoader::kMaxPosition, SceneLoader::kMaxPosition}, ctx));
    if (def.contains("rotation"))
        t->SetLocalRotation(Quaternion::Euler(ReadPoseVector(
            def["rotation"], "rotation", {-SceneLoader::kMaxRotation, SceneLoader::kMaxRotation}, ctx)));
    if (def.contains("scale"))
        t->SetLocalScale(
            ReadPoseVector(def["scale"], "scale", {SceneLoader::kMinScale, SceneLoader::kMaxScale}, ctx));
    ctx.field.clear();
}

// Keys that are absent leave the object alone. That matters for a template instance, where the
// object already carries the template's values and the definition overrides just what it states.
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

// Serves both a component's own definition and an instance's "set" block. "type" has already
// picked the component and "enabled" belongs to every component, so neither is looked up among the
// registered fields.
void SceneLoader::ReadComponentFields(const json& def, SceneObject*, Component* c, const ComponentType& type,
                                      LoadContext& ctx) {
    for (auto& [key, value] : def.items()) {
        if (key == "type") continue;
        ctx.field = key;
        if (key == "enabled") {
            bool enabled = true;
            FieldCodec<bool>::Read(value, enabled, ctx);
            c->SetEnabled(enabled);
            continue;
        }
        const FieldInfo* f = type.FindField(key);
        if (!f) ctx.Fail("unknown field of " + type.name);
        try {
            f->read(c, value, ctx);
        } catch (const json::exception& e) {
            // Turns a JSON type error into an authoring error while the context still holds the
            // component and field.
            ctx.Fail(std::string("unexpected value (") + e.what() + ")");
        }
    }
    ctx.field.clear();
}

SceneObject* SceneLoader::BuildObject(Engine& engine, const json& def, LoadContext& ctx, SceneObject* parent,
                                      std::vector<SceneObject*>& built, int depth) {
    if (!def.is_object()) ctx.Fail("an object definition must be a JSON object");
    // The top object has depth 0 and a template's root takes the depth of its instance, so nesting
    // inside templates counts towards the same limit.
    if (depth >= kMaxObjectDepth)
        ctx.Fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (def.contains("name") && !def["name"].is_string()) ctx.Fail("\"name\" must be a string");
    SceneObject* obj = nullptr;
    std::string savedPath = ctx.objectPath;
    if (def.contains("template")) {
        if (!def["template"].is_string()) ctx.Fail("\"template\" must be a template name");
        std::string name = def["template"].get<std::string>();
        // The templates being built around this instance, innermost first.
        std::vector<std::string> chain;
        for (const LoadContext* c = &ctx; c; c = c->outer)
            if (!c->templateName.empty()) chain.push_back(c->templateName);
        if (auto found = std::find(chain.begin(), chain.end(), name); found != chain.end()) {
            std::string cycle = name;
            // Walks from the earlier use back to the innermost template. If A holds B and B holds
            // A, the chain is B, A and the message reads "A -> B -> A".
            for (auto it = found; it != chain.begin();) cycle += " -> " + *--it;
            ctx.Fail("template cycle: " + cycle + " -> " + name);
        }
        const Template* tmpl = nullptr;
        try {
            tmpl = Assets::LoadTemplate(name);
        } catch (const AuthoringError& e) {
            ctx.Fail(std::string("template can't be loaded: ") + e.what());
        }
        try {
            // Passing `built` on lets a failure further out discard the template's objects too;
            // passing the context links the chain used for the cycle check.
            obj = BuildTemplateTree(engine, *tmpl, built, &ctx, depth);
        } catch (const AuthoringError& e) {
            ctx.Fail("template '" + name + "': " + e.what());
        }
    } else {
        obj = engine.NewUnplacedObject(def.contains("name") ? def["name"].get<std::string>() : "Object");
        // Recorded before anything else can fail, so that an error in the rest of this definition
        // still releases the object.
        built.push_back(obj);
    }
    if (def.contains("name")) obj->SetName(def["name"].get<std::string>());
    // A template's root was built without a parent, so an instance is linked here just like a
    // plain object.
    if (parent) {
        Transform* t = obj->GetTransform();
        engine.LinkUnplaced(t, parent->GetTransform());
    }
    // The parent's path is the one in the context: one append per object, not a walk to the root.
    ctx.objectPath = savedPath.empty() ? obj->Name() : savedPath + "/" + obj->Name();
    static const char* known[] = {"name",   "template",        "tag",      "layer",
                                  "active", "keepAcrossLoads", "position", "rotation",
                                  "scale",  "components",      "children", "set"};
    for (auto& [key, value] : def.items()) {
        bool ok = false;
        for (const char* k : known) ok |= key == k;
        // A misspelt key stops the load instead of being silently ignored.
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
            // Ownership moves into the engine on the next line, so the raw pointer is kept for
            // reading the fields afterwards.
            Component* raw = c.get();
            engine.Attach(obj, std::move(c));
            ReadComponentFields(cdef, obj, raw, *type, ctx);
            ctx.component.clear();
        }
    }
    if (def.contains("set")) {
        if (!def["set"].is_object()) ctx.Fail("\"set\" must be an object of component types");
        for (auto& [typeName, fields] : def["set"].items()) {
            ctx.component = typeName;
            const ComponentType* type = TypeRegistry::Get().FindComponent(typeName);
            if (!type) ctx.Fail("unknown component type");
            Component* target = nullptr;
            // Takes the first component with exactly this type name; with two of the same type on
            // the object, the second can't be reached through "set".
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
        // On a template instance these come in addition to the children the template already
        // built.
        for (const json& cdef : children) BuildObject(engine, cdef, ctx, obj, built, depth + 1);
    }
    // Siblings must start from the parent's path again. After an exception this line is skipped,
    // so the context still points at the object that failed.
    ctx.objectPath = savedPath;
    return obj;
}

// Gives the template its own context, so errors name its file and deferred steps see only its
// root. Those steps run before the ones of the scene or template around it.
SceneObject* SceneLoader::BuildTemplateTree(Engine& engine, const Template& tmpl,
                                            std::vector<SceneObject*>& built, const LoadContext* outer,
                                            int depth) {
    LoadContext ctx;
    ctx.file = tmpl.File();
    ctx.templateName = tmpl.Name();
    ctx.outer = outer;
    SceneObject* root = BuildObject(engine, tmpl.Root(), ctx, nullptr, built, depth);
    ctx.roots = {root};
    ctx.RunDeferred();
    return root;
}

// Takes the flat list of created objects, not the roots: a build can stop while an object is
// neither linked to a parent nor listed as a root.
void SceneLoader::Discard(Engine& engine, std::vector<SceneObject*>& built) {
    // Unplaced objects have run no lifecycle step; destroying them only releases them.
    for (SceneObject* o : built) engine.Destroy(o);
    built.clear();
}

void SceneLoader::DiscardScene(Engine& engine, std::vector<SceneObject*>& roots) {
    // Destroying a root retires its whole unplaced tree.
    for (SceneObject* r : roots) engine.Destroy(r);
    roots.clear();
}

// On success `roots` holds the top objects in file order, still unplaced. On failure everything
// built is destroyed, `roots` is emptied and the message goes to `error`, or to the log when that
// is null. New roots are appended and a failure clears the whole vector, so pass it in empty.
bool SceneLoader::BuildScene(Engine& engine, const json& doc, const std::string& file,
                             std::vector<SceneObject*>& roots, std::string* error) {
    std::vector<SceneObject*> built;
    LoadContext ctx;
    ctx.file = file;
    auto fail = [&](const std::string& line) {
        if (error)
            *error = line;
        else
            Log::Error(line);
        Discard(engine, built);
        roots.clear();
        return false;
    };
    try {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            ctx.Fail("a scene needs an \"objects\" array");
        for (auto& [key, value] : doc.items())
            if (key != "objects") ctx.Fail("unknown key '" + key + "'");
        for (const json& def : doc["objects"])
            roots.push_back(BuildObject(engine, def, ctx, nullptr, built, 0));
        // The deferred steps need the full list of roots, so it is handed over only after the last
        // object is built.
        ctx.roots = roots;
        ctx.RunDeferred();
    } catch (const AuthoringError& e) {
        return fail(std::string("Scene not loaded: ") + e.what());
    } catch (const json::exception& e) {
        // A reader that missed a type check: still one line and nothing loaded.
        return fail("Scene not loaded: " + ctx.Where() + ": unexpected value (" + e.what() + ")");
    }
    return true;
}

// Starts with no outer context and depth 0, so the cycle check and depth limit cover this template
// alone. Returns the unplaced root, or null after logging the reason.
SceneObject* SceneLoader::BuildTemplate(Engine& engine, const Template& tmpl) {
    std::vector<SceneObject*> built;
    try {
        return BuildTemplateTree(engine, tmpl, built, nullptr, 0);
    } catch (const AuthoringError& e) {
        Log::Error(std::string("Template '") + tmpl.Name() + "' not instantiated: " + e.what());
        Discard(engine, built);
        return nullptr;
    } catch (const json::exception& e) {
        // The context that knew the object and field lived inside BuildTemplateTree and is gone by
        // now, so the message can name only the file.
        Log::Error(std::string("Template '") + tmpl.Name() + "' not instantiated: " + tmpl.File() +
                   ": unexpected value (" + e.what() + ")");
        Discard(engine, built);
        return nullptr;
    }
}

}  // namespace Platform
