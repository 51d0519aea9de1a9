#pragma once
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace Platform {

// The named meshes authored fields can refer to ("mesh": "Box"). Made on first use and kept for
// the run; the pointers stay valid until the process ends.
//   primitives: Box (1 x 1 x 1), Sphere (diameter 1), Capsule (diameter 1, height 2), Cylinder
//               (diameter 1, height 2), Cone, Plane (10 x 10, facing up), Quad (1 x 1, facing -z),
//               built in code
//   models:     any other name: the mesh file "models/<name>.mesh" of GeneratedAssets, which the
//               game's art tool writes (MeshFile)
//   variants:   "<Name>@Low", when its file exists, is drawn instead of <Name> far away
class MeshLibrary {
public:
    // nullptr for an unknown name.
    static const Mesh* Find(const std::string& name);
    // The light variant ("<Name>@Low") the renderer draws when the object is small on screen;
    // nullptr when the mesh has none.
    static const Mesh* FindLow(const Mesh* mesh);
    static std::vector<std::string> Names();
};

}  // namespace Platform
