#pragma once
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace Platform {

// The named meshes authored fields can refer to ("mesh": "BoatHull"). Built in code on first
// use and kept for the run; the pointers stay valid until the process ends.
//   primitives: Box (1 x 1 x 1), Sphere (diameter 1), Capsule (diameter 1, height 2), Cylinder
//               (diameter 1, height 2), Cone, Plane (10 x 10, facing up), Quad (1 x 1, facing -z)
//   models:     BoatHull, Sail (blend shape 0 "Filled"), Fish, Container, Fisherman, House, Stall,
//               Workshop, Island, PalmTree, Rock, Coin, Buoy, Pier
//   variants:   Fish@Low (drawn instead of Fish far away)
// Model origins sit where the object stands: on the water line for floating things, on the
// ground for buildings; +z is the model's front.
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
