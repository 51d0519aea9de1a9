#pragma once

namespace Platform {

// The lens of the real camera that a CameraBrain drives: implemented by the renderer's camera
// component on the brain's object. Without one, the brain moves the camera's transform only.
// Vertical field of view in degrees.
class ICameraLens {
public:
    virtual ~ICameraLens() = default;
    virtual float FieldOfView() const = 0;
    virtual void SetFieldOfView(float degrees) = 0;
};

}  // namespace Platform
