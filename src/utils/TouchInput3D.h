#pragma once
#include <functional>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/OwnedStaticEvent.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "utils/ITouchInputHandler.h"

namespace Platform {
class TypeRegistry;
}

namespace CorvaleResources::CorvaleUtils {

// TouchInput2D's input (the first touch, or the primary mouse button while no finger touches),
// with every position projected into the scene: a ray from the main camera through the screen
// point, at most 1000 units long, against the colliders on `layerMask3D`; the point it first hits,
// or the zero vector when it hits nothing. Times are game time.
//
// The camera and the physics world are the renderer's main camera and the physics ray cast; tests
// may replace them through three seams:
//   findMainCamera   the main camera of the running scenes, or nullptr;
//   screenPointToRay the ray from a camera through a screen point in pixels (bottom-left origin),
//                    starting on the camera's near plane (depth 0), direction of length 1;
//   rayCast          the first hit point of a ray within a distance against a layer mask.
//
// One instance: a second one destroys its own scene object on creation.
class TouchInput3D : public Platform::Component, public ITouchInputHandler {
public:
    struct Ray {
        Platform::Vector3 origin;
        Platform::Vector3 direction;
    };
    static inline std::function<Platform::Component*()> findMainCamera;
    static inline std::function<std::optional<Ray>(Platform::Component& camera,
                                                   Platform::Vector2 screenPixel)>
        screenPointToRay;
    static inline std::function<std::optional<Platform::Vector3>(const Ray& ray, float maxDistance,
                                                                 int layerMask)>
        rayCast;

    static inline Platform::Ref<TouchInput3D> instance;
    bool dontDestroyOnLoad = true;  // authored
    static inline bool inputStarted = false;
    Platform::Ref<Platform::Component> mainCamera;  // taken before the first frame
    float inputStartTime = 0.0f;
    float inputEndTime = 0.0f;
    float inputDuration = 0.0f;
    static inline Platform::Vector3 startPosition3D;
    static inline Platform::Vector3 endPosition3D;
    static inline Platform::Vector3 runtimePosition3D;
    int layerMask3D = -1;             // authored: a bit per layer (0..31); every layer by default
    bool useOffset3D = false;         // authored
    Platform::Vector2 touch3DOffset;  // authored: x in screen widths, y in screen heights
    // Only this class raises them.
    static inline Platform::OwnedStaticEvent<TouchInput3D> OnInputStart;
    static inline Platform::OwnedStaticEvent<TouchInput3D> OnInputEnd;
    static inline Platform::OwnedStaticEvent<TouchInput3D> OnInputMoved;

    float GetInputDuration() const { return inputDuration; }
    static Platform::Vector3 GetStartPosition3D() { return startPosition3D; }
    static Platform::Vector3 GetEndPosition3D() { return endPosition3D; }
    static Platform::Vector3 GetRuntimePosition3D() { return runtimePosition3D; }
    void SetOffset3D(Platform::Vector2 newOffset, bool use);

    void TouchUpdate() override;
    void MouseUpdate() override;
    void InputStarted(Platform::Vector2 inputPos) override;
    void InputRuntime(Platform::Vector2 inputPos) override;
    void InputEnded(Platform::Vector2 inputPos) override;

    // Tests: the static state back to that of a fresh run (seams and subscribers are kept).
    static void ResetStaticState();
    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    Platform::Vector3 Project(Platform::Vector2 screenPos) const;
};

}  // namespace CorvaleResources::CorvaleUtils
