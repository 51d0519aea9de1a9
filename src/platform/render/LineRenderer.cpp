/*
 * Holds a line's points and keeps a shared list of the enabled lines. Enabled returns that list
 * itself, not a copy, so enabling or disabling a line while looping over it changes the list under
 * the loop.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {
std::vector<LineRenderer*> gEnabled;
}

void LineRenderer::Register(TypeRegistry& r) {
    r.AddComponent<LineRenderer>("LineRenderer")
        .Field("positions", &LineRenderer::positions)
        .Field("width", &LineRenderer::width)
        .Field("color", &LineRenderer::color)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::OnEnable() {
    gEnabled.push_back(this);
}
void LineRenderer::OnDisable() {
    std::erase(gEnabled, this);
}
const std::vector<LineRenderer*>& LineRenderer::Enabled() {
    return gEnabled;
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line. Growing keeps the old points and adds default ones at the
    // end.
    positions.resize(static_cast<size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index >= 0 && index < PositionCount()) positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions[static_cast<size_t>(index)] : Vector3();
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    // Local points go through the object's current transform, so the result holds only until the
    // object moves.
    for (Vector3 p : positions) out.push_back(GetTransform()->TransformPoint(p));
    return out;
}

}  // namespace Platform
