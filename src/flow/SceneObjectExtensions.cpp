#include "flow/SceneObjectExtensions.h"

#include <cstdio>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/Utf8.h"

namespace {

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
    std::string path = obj->Name();
    for (const Platform::Transform* t = obj->GetTransform()->Parent(); t; t = t->Parent())
        path = t->GetSceneObject()->Name() + "/" + path;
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
    return id;
}
