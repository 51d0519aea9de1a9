/*
 * Hands out shared meshes by name, making each at its first request. Find looks in its table, then
 * among the built-in builders, then for a model file, and stores the outcome whichever way it
 * went. FindLow goes through Find for the light variant and keeps its own table of answers. Both
 * tables are plain statics with no lock, so calls must not overlap between threads.
 */
#include "platform/render/MeshLibrary.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "platform/core/GeneratedAssets.h"
#include "platform/core/Log.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFile.h"

namespace Platform {

namespace {

void BoxMesh(Mesh& m) {
    MeshBuilder(m).Box({0, 0, 0}, {1, 1, 1}, Color::White());
}
void SphereMesh(Mesh& m) {
    MeshBuilder(m).Sphere({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 12, 20, Color::White(), true);
}
void CylinderMesh(Mesh& m) {
    MeshBuilder(m).Cylinder({0, -1, 0}, 0.5f, 0.5f, 2.0f, 20, Color::White(), true);
}
void ConeMesh(Mesh& m) {
    MeshBuilder(m).Cylinder({0, -0.5f, 0}, 0.5f, 0.0f, 1.0f, 20, Color::White());
}
// The open tube spans y -0.5 to 0.5 and a half sphere of radius 0.5 closes each end, which gives y
// -1 to 1 in all.
void CapsuleMesh(Mesh& m) {
    MeshBuilder b(m);
    b.Cylinder({0, -0.5f, 0}, 0.5f, 0.5f, 1.0f, 20, Color::White(), true, false);
    // Two hemispheres: the lower half of one sphere and the upper half of another.
    Mesh top, bottom;
    MeshBuilder(top).Sphere({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 12, 20, Color::White(), true);
    MeshBuilder(bottom).Sphere({0, -0.5f, 0}, {0.5f, 0.5f, 0.5f}, 12, 20, Color::White(), true);
    // Copies the triangles whose centroid lies in the wanted half: for the top sphere, centred at
    // y 0.5, a centroid at 0.7 is kept and one at 0.3 is dropped. Vertices are copied per
    // triangle, but with the sphere's own normals, so the shading stays smooth.
    auto append = [&](const Mesh& src, bool upper) {
        for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
            Vector3 c = (src.positions[src.indices[t]] + src.positions[src.indices[t + 1]] +
                         src.positions[src.indices[t + 2]]) /
                        3.0f;
            if (upper ? c.y < 0.5f : c.y > -0.5f) continue;
            // Taken before the pushes, so it is the index of the first new vertex: with 40
            // vertices present the triangle becomes 40, 41, 42.
            uint32_t base = static_cast<uint32_t>(m.positions.size());
            for (int k = 0; k < 3; ++k) {
                uint32_t i = src.indices[t + static_cast<size_t>(k)];
                m.positions.push_back(src.positions[i]);
                m.normals.push_back(src.normals[i]);
                m.colors.push_back(src.colors[i]);
                m.uvs.push_back(src.uvs[i]);
            }
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
        }
    };
    append(top, true);
    append(bottom, false);
}
void PlaneMesh(Mesh& m) {
    MeshBuilder b(m);
    // Ten cells a side need eleven vertices a side, hence the `<=` here and the `<` in the index
    // loops: 121 vertices, 200 triangles.
    const int n = 10;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            b.Vertex({-5.0f + static_cast<float>(x), 0, -5.0f + static_cast<float>(z)}, Vector3::Up(),
                     Color::White(), {static_cast<float>(x) / n, static_cast<float>(z) / n});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Vertices lie row by row along x: for x = 3, z = 2 this is 2 * 11 + 3 = 25, and the
            // cell's triangles are (25, 36, 37) and (25, 37, 26).
            uint32_t a = static_cast<uint32_t>(z * (n + 1) + x);
            uint32_t row = n + 1;
            // cross(b - a, c - a) = +y for (a, a + row, a + row + 1)
            b.Index(a, a + row, a + row + 1);
            b.Index(a, a + row + 1, a + 1);
        }
}
void QuadMesh(Mesh& m) {
    MeshBuilder b(m);
    uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, Vector3::Back(), Color::White(), {0, 0});
    uint32_t c = b.Vertex({0.5f, -0.5f, 0}, Vector3::Back(), Color::White(), {1, 0});
    uint32_t d = b.Vertex({0.5f, 0.5f, 0}, Vector3::Back(), Color::White(), {1, 1});
    uint32_t e = b.Vertex({-0.5f, 0.5f, 0}, Vector3::Back(), Color::White(), {0, 1});
    // Facing -z: cross(b - a, c - a) must be -z.
    b.Index(a, d, c);
    // Here e - a = (0, 1, 0) and d - a = (1, 1, 0), whose cross product has z = 0 * 1 - 1 * 1 =
    // -1.
    b.Index(a, e, d);
}

const std::map<std::string, std::function<void(Mesh&)>>& Builders() {
    static const std::map<std::string, std::function<void(Mesh&)>> builders = {
        {"Box", BoxMesh},   {"Sphere", SphereMesh}, {"Capsule", CapsuleMesh}, {"Cylinder", CylinderMesh},
        {"Cone", ConeMesh}, {"Plane", PlaneMesh},   {"Quad", QuadMesh},
    };
    return builders;
}

std::string ModelPath(const std::string& name) {
    return GeneratedAssets::Dir() + "/models/" + name + ".mesh";
}

}  // namespace

const Mesh* MeshLibrary::Find(const std::string& name) {
    // Names that found nothing stay in the table too (as null), so a missing file is read once.
    static std::map<std::string, std::unique_ptr<Mesh>> built;
    auto it = built.find(name);
    if (it != built.end()) return it->second.get();
    auto mesh = std::make_unique<Mesh>();
    mesh->name = name;
    // Built-in names come first, so a model file called "Box" would not be loaded by this name.
    if (auto b = Builders().find(name); b != Builders().end()) {
        b->second(*mesh);
        mesh->Changed();
        // Box and cone are faceted and share vertices between faces; the round ones keep their
        // vertex normals.
        static const char* smooth[] = {"Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
        bool isSmooth = false;
        for (const char* n : smooth) isSmooth |= name == n;
        if (!isSmooth) mesh->WeldFlat();
    } else if (name.empty() || name.find('/') != std::string::npos ||
               !std::filesystem::exists(ModelPath(name))) {
        // A plain miss logs nothing, since FindLow asks for variants that may well not exist.
        mesh.reset();
    } else if (std::string error; !MeshFile::Read(ModelPath(name), *mesh, error)) {
        // A file that exists but can't be read is logged once, as the null stored below answers
        // later calls.
        Log::Error("mesh '" + name + "': " + error);
        mesh.reset();
    }
    // The table owns the mesh through a pointer, so adding further names doesn't move it.
    return built.emplace(name, std::move(mesh)).first->second.get();
}

const Mesh* MeshLibrary::FindLow(const Mesh* mesh) {
    // A name with '@' is taken as a variant already, so "Fish@Low" is never looked up as
    // "Fish@Low@Low".
    if (!mesh || mesh->name.empty() || mesh->name.find('@') != std::string::npos) return nullptr;
    static std::map<const Mesh*, const Mesh*> low;
    auto it = low.find(mesh);
    if (it != low.end()) return it->second;
    // Only library meshes have variants; a mesh set from code keeps its own name but is not ours.
    const Mesh* found = Find(mesh->name) == mesh ? Find(mesh->name + "@Low") : nullptr;
    // Null is stored as well, so a mesh without a variant costs one search and then a table
    // lookup.
    low[mesh] = found;
    return found;
}

std::vector<std::string> MeshLibrary::Names() {
    std::vector<std::string> out;
    for (auto& [n, f] : Builders()) out.push_back(n);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(GeneratedAssets::Dir() + "/models", ignored))
        if (entry.path().extension() == ".mesh") out.push_back(entry.path().stem().string());
    return out;
}

}  // namespace Platform
