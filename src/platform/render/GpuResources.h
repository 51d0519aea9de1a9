#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <unordered_map>

namespace Platform {

class Mesh;
struct TextureImage;

// The GPU copies of meshes, textures and the sea's grid, made on first use and kept while used.
// Every call needs the renderer's GL context current.
class GpuResources {
public:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };
    // One instance of an instanced mesh draw: the model matrix (column-major) and the tint.
    struct InstanceData {
        float m[16];
        float color[4];
    };
    static_assert(sizeof(InstanceData) == 20 * sizeof(float), "the vertex layout reads 5 packed vec4s");

    void Create();
    void Release();

    // The buffer each mesh's vertex array reads its instances from (attributes 4 to 8).
    GLuint InstanceBuffer() const { return instanceVbo_; }
    GLuint Texture(const TextureImage* image);
    // The mesh's buffers, uploaded again when its version changed; `frame` marks it used.
    const GpuMesh& Upload(const Mesh* mesh, uint64_t frame);
    // Deformed copies of destroyed renderers: drops what was not drawn for 120 frames.
    void ReleaseUnused(uint64_t frame);

    // A unit square grid of `resolution` cells a side (clamped to 8..400), centred at 0.
    void EnsureWaterGrid(int resolution);
    GLuint WaterVao() const { return waterVao_; }
    GLsizei WaterIndexCount() const { return waterIndexCount_; }
    int WaterResolution() const { return waterResolution_; }

private:
    GLuint instanceVbo_ = 0;
    GLuint waterVao_ = 0, waterVbo_ = 0, waterIbo_ = 0;
    GLsizei waterIndexCount_ = 0;
    int waterResolution_ = 0;
    std::map<const TextureImage*, GLuint> textures_;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
};

}  // namespace Platform
