#pragma once

namespace Platform {

// Something whose opacity an animation can fade: a canvas group, an image, a text label, a mesh
// renderer's material. Implemented by components (next to their Component base); the animator
// finds the first component of the animated object that implements it.
// Alpha runs from 0 (transparent) to 1 (opaque); values outside are the implementer's to clamp.
class IAlphaTarget {
public:
    virtual ~IAlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace Platform
