#pragma once
#include <string>

#include "platform/render/Mesh.h"

namespace Platform {

// A mesh as a file: its arrays, blend shapes and flat-shading flag in a small binary layout of our
// own (little-endian, "BHM1" first). The art tool writes the game's models so; MeshLibrary reads
// them on first use.
class MeshFile {
public:
    static bool Write(const Mesh& mesh, const std::string& path);
    // False (and `error` set) for a missing, short or malformed file; `mesh` is then unchanged.
    static bool Read(const std::string& path, Mesh& mesh, std::string& error);
};

}  // namespace Platform
