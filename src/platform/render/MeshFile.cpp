/*
 * Turns a mesh into one block of bytes and back. Write gathers the whole mesh in memory and sends
 * it to disk in one call; Read takes the file in whole, parses it into a local mesh, checks that
 * mesh, and only then replaces the caller's. The order of fields in the two functions is the
 * format itself, so a change to one needs the same change in the other.
 */
#include "platform/render/MeshFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>
#include <vector>

#include "platform/core/ByteReader.h"

namespace Platform {

namespace {

constexpr char kMagic[4] = {'B', 'H', 'M', '1'};
// The arrays are written as they lie in memory: these types must stay plain floats.
static_assert(sizeof(Vector3) == 12 && sizeof(Vector2) == 8 && sizeof(Color) == 16);
static_assert(std::is_trivially_copyable_v<Vector3> && std::is_trivially_copyable_v<Vector2> &&
              std::is_trivially_copyable_v<Color>);

class Writer {
public:
    void U32(uint32_t v) { Raw(&v, 4); }
    template <class T>
    void Array(const std::vector<T>& v) {
        // The count is in elements, not bytes: three positions give the number 3 and then 36
        // bytes.
        U32(static_cast<uint32_t>(v.size()));
        Raw(v.data(), v.size() * sizeof(T));
    }
    void String(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        Raw(s.data(), s.size());
    }
    void Raw(const void* p, size_t n) {
        bytes.insert(bytes.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
    }
    std::vector<char> bytes;
};

}  // namespace

bool MeshFile::Write(const Mesh& m, const std::string& path) {
    Writer w;
    w.Raw(kMagic, 4);
    w.U32(m.flatShaded ? 1 : 0);
    w.Array(m.positions);
    w.Array(m.normals);
    w.Array(m.colors);
    w.Array(m.uvs);
    w.Array(m.indices);
    w.U32(static_cast<uint32_t>(m.blendShapes.size()));
    for (const auto& b : m.blendShapes) {
        w.String(b.name);
        w.Array(b.positionDeltas);
        w.Array(b.normalDeltas);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(w.bytes.data(), static_cast<std::streamsize>(w.bytes.size()));
    // A failed open leaves the stream in a failed state, so the write above does nothing and this
    // gives false too.
    return static_cast<bool>(out);
}

bool MeshFile::Read(const std::string& path, Mesh& mesh, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "no mesh file " + path;
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ByteReader r(bytes);
    Mesh m;
    char magic[4] = {};
    uint32_t flat = 0, shapes = 0;
    // The chain stops at the first failed read, which leaves `shapes` at 0 or `ok` false, so the
    // loop below doesn't run.
    bool ok = r.Raw(magic, 4) && std::memcmp(magic, kMagic, 4) == 0 && r.U32(flat) && r.Array(m.positions) &&
              r.Array(m.normals) && r.Array(m.colors) && r.Array(m.uvs) && r.Array(m.indices) &&
              r.U32(shapes) && shapes <= 256;
    for (uint32_t i = 0; ok && i < shapes; ++i) {
        Mesh::BlendShape b;
        ok = r.String(b.name) && r.Array(b.positionDeltas) && r.Array(b.normalDeltas);
        m.blendShapes.push_back(std::move(b));
    }
    const size_t n = m.positions.size();
    // Bytes left over after the last shape are refused, as are vertex arrays of unequal length.
    ok = ok && r.AtEnd() && m.normals.size() == n && m.colors.size() == n && m.uvs.size() == n &&
         m.indices.size() % 3 == 0;
    for (uint32_t i : m.indices) ok = ok && i < n;
    for (const auto& b : m.blendShapes)
        ok = ok && b.positionDeltas.size() == n && (b.normalDeltas.empty() || b.normalDeltas.size() == n);
    if (!ok) {
        error = "malformed mesh file " + path;
        return false;
    }
    m.flatShaded = flat != 0;
    // The file holds no name, so the one the caller gave the mesh is carried over.
    m.name = mesh.name;
    mesh = m;
    mesh.Changed();
    return true;
}

}  // namespace Platform
