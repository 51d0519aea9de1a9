#pragma once
#include "platform/core/Component.h"

namespace Platform {

class TypeRegistry;

// Keeps its object turned the way the main camera looks (its world rotation is the camera's), so a
// world canvas or a flat sprite under it reads square-on from any camera angle, like the bars above
// fish. Runs in the late update, after the game moved things; the renderer draws after that. Without
// a camera the object keeps its rotation.
class Billboard : public Component {
public:
    static void Register(TypeRegistry& r);

    // Turns the object now.
    void Face();

protected:
    void OnStart() override;
    void OnLateUpdate() override;
};

}  // namespace Platform
