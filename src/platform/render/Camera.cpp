#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {
std::vector<Camera*> gEnabled;

const std::string& MainTag() {
    static const std::string kMainTag = "MainCamera";
    return kMainTag;
}

// `byTag`: the answer depends on the enabled list and the tags alone (none enabled, or found by
// its tag), not on `isMain`, a plain field that may change unseen.
Camera* SearchMain(bool& byTag) {
    byTag = true;
    for (Camera* c : gEnabled)
        if (c->CompareTag(MainTag())) return c;
    byTag = gEnabled.empty();
    for (Camera* c : gEnabled)
        if (c->isMain) return c;
    return gEnabled.empty() ? nullptr : gEnabled.front();
}
}  // namespace

void Camera::Register(TypeRegistry& r) {
    r.AddComponent<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("isMain", &Camera::isMain)
        .Field("depth", &Camera::depth)
        .Field("fogColor", &Camera::fogColor)
        .Field("fogStart", &Camera::fogStart)
        .Field("fogEnd", &Camera::fogEnd);
}

void Camera::OnEnable() {
    gEnabled.push_back(this);
    ++enabledEdits_;
}
void Camera::OnDisable() {
    std::erase(gEnabled, this);
    ++enabledEdits_;
}
const std::vector<Camera*>& Camera::Enabled() {
    return gEnabled;
}

Camera* Camera::SearchAndKeepMain() {
    bool byTag = false;
    Camera* found = SearchMain(byTag);
    if (byTag) keptMain_ = {found, enabledEdits_, SceneObject::TagEdits()};
    return found;
}

bool Camera::KeptMainIsSearched() {
    bool byTag = false;
    return SearchMain(byTag) == keptMain_.camera && byTag;
}

float Camera::Aspect() const {
    int h = Screen::Height();
    return h > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(h) : 1.0f;
}

Matrix4 Camera::ViewMatrix() const {
    const Transform* t = GetTransform();
    return Matrix4::InverseRigid(t->Position(), t->Rotation());
}

Matrix4 Camera::ProjectionMatrix() const {
    float n = std::max(nearClip, 0.001f);
    float f = std::max(farClip, n + 0.01f);
    return Matrix4::Perspective(std::clamp(fieldOfView, 1.0f, 179.0f), Aspect(), n, f);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 view = ViewMatrix().TransformPoint(world);
    float w = 0;
    Vector3 ndc = ViewProjection().Project(world, w);
    // Behind the camera the divide mirrors the point; keep the mirrored pixel (as engines do) and
    // report the negative depth so callers can tell.
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::Width()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::Height()), view.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 origin, dir;
    ScreenPointToRay({screen.x, screen.y}, origin, dir);
    // `dir` has unit length; scale it so its component along the view axis equals the depth.
    float along = Vector3::Dot(dir, GetTransform()->Forward());
    if (std::fabs(along) < 1e-6f) return origin;
    return GetTransform()->Position() + dir * (screen.z / along);
}

void Camera::ScreenPointToRay(Vector2 pixel, Vector3& origin, Vector3& direction) const {
    float nx = pixel.x / static_cast<float>(std::max(1, Screen::Width())) * 2.0f - 1.0f;
    float ny = pixel.y / static_cast<float>(std::max(1, Screen::Height())) * 2.0f - 1.0f;
    float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * MathUtil::Deg2Rad * 0.5f);
    Vector3 local{nx * t * Aspect(), ny * t, 1.0f};
    const Transform* tr = GetTransform();
    direction = (tr->Rotation() * local).Normalized();
    origin = tr->Position() + direction * (nearClip / std::max(1e-6f, local.Normalized().z));
}

}  // namespace Platform
