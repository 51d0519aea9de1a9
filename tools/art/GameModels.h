#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Mesh.h"

namespace Corvale::Brinholt {

using Platform::Mesh;

// The game's low-poly models, built from primitive pieces. The art tool writes each to a mesh file
// that authored fields name ("mesh": "BoatHull"); "<Name>@Low" is the light variant the renderer
// draws far away. Model origins sit where the object stands: on the water line for floating
// things, on the ground for buildings; +z is the model's front.
class GameModels {
public:
    struct Model {
        std::string name;
        void (*build)(Mesh&);
        bool smooth;  // keeps its vertex normals; the others are welded and shaded flat
    };
    static std::vector<Model> All();

    static void BoatHull(Mesh& m);
    static void Sail(Mesh& m);
    static void Fish(Mesh& m);
    static void FishLow(Mesh& m);
    static void Container(Mesh& m);
    static void Fisherman(Mesh& m);
    static void House(Mesh& m);
    static void Stall(Mesh& m);
    static void Workshop(Mesh& m);
    static void Island(Mesh& m);
    static void PalmTree(Mesh& m);
    static void Rock(Mesh& m);
    static void Coin(Mesh& m);
    static void Buoy(Mesh& m);
    static void Pier(Mesh& m);
};

}  // namespace Corvale::Brinholt
