#pragma once

namespace Platform {

// A mesh with blend shapes (morph targets) whose weights an animation can drive: the boat's sail
// (shape 0, filled by wind). Implemented by the mesh renderer component; the animator finds the
// first component of the animated object that implements it.
// Weights run from 0 (the base mesh) to 100 (the full shape). An index the mesh does not have is
// ignored by the implementer.
class IBlendShapeTarget {
public:
    virtual ~IBlendShapeTarget() = default;
    virtual int BlendShapeCount() const = 0;
    virtual float GetBlendShapeWeight(int index) const = 0;
    virtual void SetBlendShapeWeight(int index, float weight) = 0;
};

}  // namespace Platform
