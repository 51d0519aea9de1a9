#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ConstraintSource.h"
#include "platform/core/Vector3.h"

namespace Platform {

class TypeRegistry;

// Makes its object follow the weighted mean of its sources' world positions plus
// `translationOffset`, every frame after the late updates of the components that started before
// it, while `constraintActive`. `weight` (0..1) blends from where the object stands toward that
// point. Sources whose transform is gone, or of weight 0, do not count; with none left the
// object stays where it is.
class PositionConstraint : public Component {
public:
    static void Register(TypeRegistry& r);

    std::vector<ConstraintSource> sources;
    Vector3 translationOffset;
    bool constraintActive = false;
    float weight = 1.0f;

    int SourceCount() const { return static_cast<int>(sources.size()); }
    // Requires 0 <= index < SourceCount().
    ConstraintSource GetSource(int index) const { return sources[static_cast<size_t>(index)]; }
    void SetSource(int index, const ConstraintSource& source) {
        sources[static_cast<size_t>(index)] = source;
    }
    // Returns the new source's index.
    int AddSource(const ConstraintSource& source);
    void RemoveSource(int index);
    void SetTranslationOffset(Vector3 offset) { translationOffset = offset; }
    void SetConstraintActive(bool on) { constraintActive = on; }
    // Places the object now (the late update does the same).
    void Apply();

protected:
    void OnLateUpdate() override { Apply(); }
};

}  // namespace Platform
