#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

namespace Platform {

class TypeRegistry;

// A flat band through two or more points, turned toward the camera. Points are in world space
// (`useWorldSpace`) or in the object's local space.
class LineRenderer : public Component {
public:
    static void Register(TypeRegistry& r);

    std::vector<Vector3> positions;
    float width = 0.04f;  // world units
    Color color{1, 1, 1, 1};
    bool useWorldSpace = true;

    void SetPositionCount(int count);
    int PositionCount() const { return static_cast<int>(positions.size()); }
    // Out-of-range indices are ignored (Get returns zero).
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    // The points in world space.
    std::vector<Vector3> WorldPoints() const;

    static const std::vector<LineRenderer*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Platform
