/*
 * Follows one pointer input and keeps its positions as points in the scene. OnStart takes the
 * camera, OnUpdate chooses touch or mouse, and the three Input methods pass the screen position
 * through Project before raising their event, so subscribers find the new point in place. Project
 * yields the zero vector whenever a step fails, which can't be told apart from a real hit at the
 * origin.
 */
#include "utils/TouchInput3D.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace CorvaleResources::CorvaleUtils {

using Platform::Input;
using Platform::Time;
using Platform::TouchPhase;
using Platform::Vector2;
using Platform::Vector3;

namespace {
constexpr float kRayLength = 1000.0f;
}

void TouchInput3D::Register(Platform::TypeRegistry& r) {
    r.AddComponent<TouchInput3D>("TouchInput3D")
        .Field("dontDestroyOnLoad", &TouchInput3D::dontDestroyOnLoad)
        .Field("layerMask3D", &TouchInput3D::layerMask3D)
        .Field("useOffset3D", &TouchInput3D::useOffset3D)
        .Field("touch3DOffset", &TouchInput3D::touch3DOffset);
}

void TouchInput3D::ResetStaticState() {
    instance.Reset();
    inputStarted = false;
    startPosition3D = endPosition3D = runtimePosition3D = Vector3::Zero();
}

void TouchInput3D::OnCreate() {
    if (instance) {
        Platform::Engine::Get().Destroy(GetSceneObject());
        // The first instance stays registered; the duplicate must not take its place or be kept
        // across scene loads.
        return;
    }
    instance = this;
    if (dontDestroyOnLoad) Platform::Engine::Get().KeepAcrossSceneLoads(GetSceneObject());
}

void TouchInput3D::OnStart() {
    // Looked up once and not again in later frames. If no camera exists now, Project returns zero
    // until `mainCamera` is set.
    mainCamera = findMainCamera ? findMainCamera() : Platform::Camera::Main();
}

void TouchInput3D::OnUpdate() {
    if (Input::TouchCount() > 0)
        TouchUpdate();
    else
        MouseUpdate();
}

void TouchInput3D::SetOffset3D(Vector2 newOffset, bool use) {
    useOffset3D = use;
    touch3DOffset = newOffset;
}

// Offsets the pixel, builds a ray through it, then casts the ray; a replaced seam takes precedence
// over the platform call at both the ray and the cast step.
Vector3 TouchInput3D::Project(Vector2 p) const {
    // The offset is in fractions of the screen, so it scales with resolution: y = 0.1 on a screen
    // 1080 high moves the point up 108 pixels.
    if (useOffset3D)
        p = {p.x + touch3DOffset.x * static_cast<float>(Platform::Screen::Width()),
             p.y + touch3DOffset.y * static_cast<float>(Platform::Screen::Height())};
    // The camera may have been destroyed since OnStart, for example with its scene.
    Platform::Component* camera = mainCamera.Get();
    if (!camera) return Vector3::Zero();
    std::optional<Ray> ray;
    if (screenPointToRay) {
        ray = screenPointToRay(*camera, p);
    } else if (auto* cam = dynamic_cast<Platform::Camera*>(camera)) {
        // Reached only when the component really is a Camera; any other type leaves `ray` empty
        // and gives zero below.
        Ray r;
        cam->ScreenPointToRay(p, r.origin, r.direction);
        ray = r;
    }
    if (!ray) return Vector3::Zero();
    if (rayCast) return rayCast(*ray, kRayLength, layerMask3D).value_or(Vector3::Zero());
    Platform::RaycastHit hit;
    // The cast keeps the bit pattern, so the default -1 becomes a mask with all 32 bits set.
    if (!Platform::Physics::Raycast(ray->origin, ray->direction, kRayLength,
                                    Platform::LayerMask(static_cast<uint32_t>(layerMask3D)), hit))
        return Vector3::Zero();
    return hit.point;
}

void TouchInput3D::TouchUpdate() {
    DispatchTouch(inputStarted);
}

void TouchInput3D::MouseUpdate() {
    DispatchMouse(inputStarted);
}

void TouchInput3D::InputStarted(Vector2 inputPos) {
    inputStarted = true;
    startPosition3D = Project(inputPos);
    // Reuses the projected start, which saves a second ray cast and keeps both points identical.
    runtimePosition3D = startPosition3D;
    inputStartTime = Time::GameTime();
    if (OnInputStart.HasSubscribers()) OnInputStart.Raise();
}

void TouchInput3D::InputRuntime(Vector2 inputPos) {
    inputDuration = Time::GameTime() - inputStartTime;
    runtimePosition3D = Project(inputPos);
    if (OnInputMoved.HasSubscribers()) OnInputMoved.Raise();
}

void TouchInput3D::InputEnded(Vector2 inputPos) {
    inputEndTime = Time::GameTime();
    inputDuration = inputEndTime - inputStartTime;
    // Projected afresh, so a camera or collider that moved can give a different point for the same
    // pixel. `runtimePosition3D` keeps the last reported one.
    endPosition3D = Project(inputPos);
    // Cleared before the event, so its subscribers already see the input as over.
    inputStarted = false;
    if (OnInputEnd.HasSubscribers()) OnInputEnd.Raise();
}

}  // namespace CorvaleResources::CorvaleUtils
