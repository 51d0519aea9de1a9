/*
 * Turns authored JSON files under one root folder into data assets and templates, and keeps them
 * by name for the whole process. A load looks in the cache first, then checks the name and the
 * file, parses the text, and stores the result only once it has been built. Parsing problems
 * become AuthoringError with the path in front. The cache owns the objects; callers get plain
 * pointers that last until Clear, a change of root or the replacement of that template.
 */
#include "platform/core/Assets.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/AuthoringError.h"
#include "platform/core/BoundedJson.h"
#include "platform/core/LoadContext.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {
// The maps hold unique_ptrs, so pointers already handed out stay valid while more entries are
// added.
struct AssetState {
    std::string root = BRINHOLT_ASSET_DIR;
    std::map<std::string, std::unique_ptr<DataAsset>> assets;
    std::map<std::string, std::unique_ptr<Template>> templates;
};
AssetState& State() {
    static AssetState s;
    return s;
}
}  // namespace

// A new root drops the cache, because the same name may mean another file there; setting the
// current root again keeps everything loaded.
void Assets::SetRoot(const std::string& dir) {
    if (State().root != dir) Clear();
    State().root = dir;
}
const std::string& Assets::Root() {
    return State().root;
}

std::string Assets::PathOf(const std::string& folder, const std::string& name) {
    return State().root + "/" + folder + "/" + name + ".json";
}

bool Assets::Exists(const std::string& folder, const std::string& name) {
    // Names come from authored data and the store; keep them inside the asset folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return false;
    // With an error_code, a file system failure counts as not existing instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(folder, name), ec);
}

void Assets::Clear() {
    State().assets.clear();
    State().templates.clear();
}

std::shared_ptr<nlohmann::json> Assets::ReadJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AuthoringError(path + ": file is missing or unreadable");
    std::stringstream ss;
    ss << in.rdbuf();
    return std::make_shared<nlohmann::json>(ParseJson(ss.str(), path));
}

nlohmann::json Assets::ParseJson(std::string_view text, const std::string& path) {
    // The byte offset as a line number for the author.
    auto lineOf = [&](size_t byte) {
        size_t line = 1;
        for (size_t i = 0; i < text.size() && i < byte; ++i)
            if (text[i] == '\n') ++line;
        return std::to_string(line);
    };
    try {
        return ParseBoundedJson(text, /*ignoreComments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        // parse_error derives from json::exception, so its handler has to come first or the line
        // number would be lost.
        throw AuthoringError(path + ":" + lineOf(e.byte) + ": malformed JSON (" + e.what() + ")");
    } catch (const nlohmann::json::exception& e) {
        // A number beyond the double range (1e400) and the like.
        throw AuthoringError(path + ": unreadable JSON (" + e.what() + ")");
    } catch (const JsonTooDeep& e) {
        throw AuthoringError(path + ": " + e.what());
    }
}

const DataAsset* Assets::LoadAsset(const std::string& name) {
    auto& cache = State().assets;
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    std::string file = PathOf("data", name);
    if (!Exists("data", name)) throw AuthoringError(file + ": data asset '" + name + "' is missing");
    auto doc = ReadJson(file);
    std::unique_ptr<DataAsset> asset = BuildAsset(name, file, *doc);
    DataAsset* raw = asset.get();
    // Reached only if BuildAsset did not throw, so a broken asset leaves no entry and the next
    // call reads the file again.
    cache[name] = std::move(asset);
    return raw;
}

std::unique_ptr<DataAsset> Assets::BuildAsset(const std::string& name, const std::string& file,
                                              const nlohmann::json& doc) {
    LoadContext ctx;
    ctx.file = file;
    // The order of the tests matters: operator[] on a const document must not be asked for an
    // absent key.
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string())
        ctx.Fail("a data asset needs a \"type\" string");
    std::string typeName = doc["type"].get<std::string>();
    const AssetType* type = TypeRegistry::Get().FindAsset(typeName);
    if (!type) ctx.Fail("unknown data asset type '" + typeName + "'");
    std::unique_ptr<DataAsset> asset = type->create();
    asset->SetName(name);
    ctx.component = typeName;
    for (auto& [key, value] : doc.items()) {
        if (key == "type") continue;
        if (key != "fields") ctx.Fail("unknown key '" + key + "' (fields go inside \"fields\")");
        if (!value.is_object()) ctx.Fail("\"fields\" must be an object");
        for (auto& [fname, fvalue] : value.items()) {
            const FieldInfo* f = type->FindField(fname);
            ctx.field = fname;
            if (!f) ctx.Fail("unknown field");
            try {
                f->read(asset.get(), fvalue, ctx);
            } catch (const nlohmann::json::exception& e) {
                ctx.Fail(std::string("unexpected value (") + e.what() + ")");
            }
        }
    }
    ctx.field.clear();
    // Deferred work waits until all fields are read, and OnLoaded comes last, so it runs with both
    // done.
    ctx.RunDeferred();
    asset->OnLoaded(ctx);
    return asset;
}

const Template* Assets::LoadTemplate(const std::string& name) {
    auto& cache = State().templates;
    // The cache is asked before the disk, so a template put in by AddTemplate is served even when
    // no such file exists.
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    std::string file = PathOf("templates", name);
    if (!Exists("templates", name)) throw AuthoringError(file + ": template '" + name + "' is missing");
    return AddTemplate(name, file, ReadJson(file));
}

const Template* Assets::AddTemplate(const std::string& name, const std::string& file,
                                    std::shared_ptr<nlohmann::json> doc) {
    if (!doc->is_object()) throw AuthoringError(file + ": a template is one object definition");
    auto t = std::make_unique<Template>(name, file, doc);
    Template* raw = t.get();
    // Replacing an entry destroys the old Template, so pointers to it from earlier calls end here.
    State().templates[name] = std::move(t);
    return raw;
}

void Assets::ThrowWrongType(const std::string& name) {
    throw AuthoringError(PathOf("data", name) + ": data asset '" + name + "' is of another type");
}

}  // namespace Platform
