#include "flow/SceneObjectExtensions.h"

#include <cstdio>
#include <map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Utf8.h"

namespace {

// The live object each id of each scene was handed to. Entries of destroyed objects are replaced
// when their id is asked for again (a reloaded level), so the table stays as large as the ids.
struct IdOwner {
    Platform::Ref<Platform::SceneObject> object;
    std::string path;
    Platform::Vector3 position;
};
std::map<std::string, IdOwner>& IdOwners() {
    static std::map<std::string, IdOwner> owners;
    return owners;
}

void NoteId(const Platform::SceneObject* obj, const std::string& id, const std::string& path,
            Platform::Vector3 position) {
    const Platform::Scene* scene = obj->GetScene();
    if (!scene) return;
    // The scene's name can't hold a NUL, so the key is unambiguous.
    IdOwner& owner = IdOwners()[scene->Name() + '\0' + id];
    const Platform::SceneObject* held = owner.object.Get();
    if (held && held != obj)
        Platform::Log::Error("Persistence id '" + id + "' of '" + path + "' at " + position.ToString() +
                             " in scene '" + scene->Name() + "' is also the id of '" + owner.path + "' at " +
                             owner.position.ToString() +
                             ": the two share their saved state (catching one counts for both); move one "
                             "of them");
    owner = {Platform::Ref<Platform::SceneObject>(const_cast<Platform::SceneObject*>(obj)), path, position};
}

std::vector<char32_t> DecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) out.push_back(Platform::Utf8::Decode(s, i));
    return out;
}

std::string EncodeUtf8(char32_t cp) {
    std::string out;
    Platform::Utf8::Append(out, cp);
    return out;
}

}  // namespace

std::string SceneObjectExtensions::GetPath(const Platform::SceneObject* obj) {
    // Names collected leaf first, then joined once: linear in the path's length at any depth.
    std::vector<const std::string*> names;
    size_t length = 0;
    for (const Platform::Transform* t = obj->GetTransform(); t; t = t->Parent()) {
        names.push_back(&t->GetSceneObject()->Name());
        length += names.back()->size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty() || it != names.rbegin()) path += '/';
        path += **it;
    }
    return path;
}

std::string SceneObjectExtensions::FormatSingle(float value) {
    // %G with precision 7 switches to exponent form exactly where a 7-digit general format does
    // (exponent below -4 or at least 7), drops trailing zeros and writes at least two exponent
    // digits. The C locale is never changed, so the separator is '.'.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    return buf;
}

std::string SceneObjectExtensions::GetUniqueID(const Platform::SceneObject* obj) {
    std::string path = GetPath(obj);
    std::vector<char32_t> cps = DecodeUtf8(path);
    float sum = 0.0f;
    for (char32_t cp : cps) {
        if (cp >= 0x10000) {
            // Two UTF-16 code units: the surrogate pair.
            char32_t v = cp - 0x10000;
            sum += static_cast<float>(0xD800 + (v >> 10));
            sum += static_cast<float>(0xDC00 + (v & 0x3FF));
        } else {
            sum += static_cast<float>(cp);
        }
    }
    Platform::Vector3 p = obj->GetTransform()->Position();
    // Grouping matters in single precision: (x*100 + y*1000) + z*10000, then added to the sum.
    float xy = p.x * 100.0f + p.y * 1000.0f;
    float pos = xy + p.z * 10000.0f;
    float v = sum + pos;
    std::string id = FormatSingle(v);
    // A character outside the 16-bit range is appended whole (one UTF-16 unit can't be written
    // alone in UTF-8).
    if (!cps.empty()) id += EncodeUtf8(cps.front()) + EncodeUtf8(cps.back());
    NoteId(obj, id, path, p);
    return id;
}
