#pragma once
#include "platform/render/Mesh.h"

namespace Platform {

// The game's low-poly models, built from primitive pieces (see MeshLibrary for the names).
class MeshModels {
public:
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

}  // namespace Platform
