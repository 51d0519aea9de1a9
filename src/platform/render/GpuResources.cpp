/*
 * Keeps the GL copies of meshes and textures, the sea's grid and one instance buffer that all mesh
 * vertex arrays share. Create must run before the first Upload, because each new vertex array
 * records the instance buffer's name. Upload refreshes a mesh when its version changes and stamps
 * it with the frame, and ReleaseUnused drops meshes by that stamp. Every call needs the GL context
 * current, Release included.
 */
#include "platform/render/GpuResources.h"

#include <algorithm>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/TextureLibrary.h"

namespace Platform {

// Makes only the buffer's name and gives it no storage.
void GpuResources::Create() {
    glGenBuffers(1, &instanceVbo_);
}

void GpuResources::Release() {
    for (auto& [uid, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    meshes_.clear();
    for (auto& [img, tex] : textures_) glDeleteTextures(1, &tex);
    textures_.clear();
    // GL ignores the name 0 in a delete, so this also works when no grid was built. Zeroing the
    // names lets EnsureWaterGrid build again, while Upload needs a new Create first.
    GLuint bufs[] = {instanceVbo_, waterVbo_, waterIbo_};
    glDeleteBuffers(3, bufs);
    glDeleteVertexArrays(1, &waterVao_);
    instanceVbo_ = waterVbo_ = waterIbo_ = waterVao_ = 0;
    waterResolution_ = 0;
    waterIndexCount_ = 0;
}

// The key is the image's address, so pixels changed after the first call are not uploaded again. A
// new texture is left bound and a cached one is not, so callers cannot rely on the binding.
GLuint GpuResources::Texture(const TextureImage* img) {
    auto it = textures_.find(img);
    if (it != textures_.end()) return it->second;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img->pixels.data());
    // The minifying filter below reads the smaller levels; without them the texture would be
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures_[img] = t;
    return t;
}

const GpuResources::GpuMesh& GpuResources::Upload(const Mesh* m, uint64_t frame) {
    GpuMesh& g = meshes_[m->Uid()];
    // Stamped before the early return, so an unchanged mesh counts as used too.
    g.lastUsed = frame;
    if (g.vao && g.version == m->Version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // Position 3, normal 3, colour 4 and uv 2 floats make 48 bytes, matching locations 0 to 3
        // of kMeshVertex and the order of the insert below.
        const GLsizei stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
        // Each attribute remembers the array buffer bound when its pointer is set, so locations 4
        // to 8 read the instance buffer. InstanceData must begin with five groups of four floats:
        // the matrix columns, then the colour at byte 64.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(static_cast<GLuint>(4 + i));
            glVertexAttribPointer(static_cast<GLuint>(4 + i), 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(static_cast<size_t>(i) * 4 * sizeof(float)));
            glVertexAttribDivisor(static_cast<GLuint>(4 + i), 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBindVertexArray(0);
    }
    std::vector<float> v;
    v.reserve(m->VertexCount() * 12);
    // All four arrays are read up to VertexCount(), so none may be shorter.
    for (size_t i = 0; i < m->VertexCount(); ++i) {
        const Vector3& p = m->positions[i];
        const Vector3& n = m->normals[i];
        const Color& c = m->colors[i];
        const Vector2& uv = m->uvs[i];
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    // The index buffer binding belongs to the bound vertex array, so this comes first; otherwise
    // another array's indices could be replaced.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * sizeof(uint32_t)),
                 m->indices.data(), GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(m->indices.size());
    g.version = m->Version();
    return g;
}

void GpuResources::ReleaseUnused(uint64_t frame) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A mesh last used in frame 100 stays through frame 220 and goes in 221. The subtraction
        // is unsigned, so a frame number below the stamp would wrap and drop the mesh.
        if (frame - it->second.lastUsed > 120) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuResources::EnsureWaterGrid(int resolution) {
    // At 400 the grid has 401 x 401 = 160801 vertices, too many for 16-bit indices.
    resolution = std::clamp(resolution, 8, 400);
    if (waterVao_ && waterResolution_ == resolution) return;
    if (!waterVao_) {
        glGenVertexArrays(1, &waterVao_);
        glGenBuffers(1, &waterVbo_);
        glGenBuffers(1, &waterIbo_);
    }
    waterResolution_ = resolution;
    std::vector<float> v;
    std::vector<uint32_t> idx;
    int n = resolution;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.insert(v.end(), {static_cast<float>(x) / n - 0.5f, static_cast<float>(z) / n - 0.5f});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Vertices run row by row. At resolution 8, cell x = 2, z = 1 has a = 11 and r = 9,
            // giving triangles 11, 20, 21 and 11, 21, 12.
            uint32_t a = static_cast<uint32_t>(z * (n + 1) + x), r = static_cast<uint32_t>(n + 1);
            idx.insert(idx.end(), {a, a + r, a + r + 1, a, a + r + 1, a + 1});
        }
    glBindVertexArray(waterVao_);
    glBindBuffer(GL_ARRAY_BUFFER, waterVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, waterIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    waterIndexCount_ = static_cast<GLsizei>(idx.size());
}

}  // namespace Platform
