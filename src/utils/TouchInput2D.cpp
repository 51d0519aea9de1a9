/*
 * Records one pointer input at a time and announces it through static events. OnUpdate chooses
 * touch or mouse and passes the shared running flag to the dispatch calls; InputStarted,
 * InputRuntime and InputEnded then store the position and time before raising their event. That
 * order matters, because subscribers such as TouchHandler2D read the static position from inside
 * the event.
 */
#include "utils/TouchInput2D.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"

namespace CorvaleResources::CorvaleUtils {

using Platform::Input;
using Platform::Time;
using Platform::TouchPhase;
using Platform::Vector2;

namespace {
// Pixel (960, 270) on a 1920 x 1080 screen gives (0.5, 0.25). The size is read at each call, so a
// resize takes effect at once.
Vector2 Normalized(Vector2 pixel) {
    return {pixel.x / static_cast<float>(Platform::Screen::Width()),
            pixel.y / static_cast<float>(Platform::Screen::Height())};
}
}  // namespace

void TouchInput2D::Register(Platform::TypeRegistry& r) {
    r.AddComponent<TouchInput2D>("TouchInput2D").Field("dontDestroyOnLoad", &TouchInput2D::dontDestroyOnLoad);
}

// The times belong to the instance and are not touched here.
void TouchInput2D::ResetStaticState() {
    instance.Reset();
    inputStarted = false;
    startPositionRaw = endPositionRaw = runtimePositionRaw = Vector2::Zero();
    startPositionNormalized = endPositionNormalized = runtimePositionNormalized = Vector2::Zero();
}

void TouchInput2D::OnCreate() {
    if (instance) {
        Platform::Engine::Get().Destroy(GetSceneObject());
        // Returning here leaves `instance` on the first object and keeps the duplicate from being
        // marked to survive scene loads.
        return;
    }
    instance = this;
    if (dontDestroyOnLoad) Platform::Engine::Get().KeepAcrossSceneLoads(GetSceneObject());
}

void TouchInput2D::OnUpdate() {
    if (Input::TouchCount() > 0)
        TouchUpdate();
    else
        MouseUpdate();
}

void TouchInput2D::TouchUpdate() {
    DispatchTouch(inputStarted);
}

void TouchInput2D::MouseUpdate() {
    DispatchMouse(inputStarted);
}

void TouchInput2D::InputStarted(Vector2 inputPos) {
    inputStarted = true;
    startPositionRaw = inputPos;
    // The runtime position is set at the start too, since TouchHandler2D reads it, not the start
    // position, when OnInputStart arrives.
    runtimePositionRaw = inputPos;
    inputStartTime = Time::GameTime();
    if (OnInputStart.HasSubscribers()) OnInputStart.Raise();
}

void TouchInput2D::InputRuntime(Vector2 inputPos) {
    inputDuration = Time::GameTime() - inputStartTime;
    runtimePositionRaw = inputPos;
    if (OnInputMoved.HasSubscribers()) OnInputMoved.Raise();
}

void TouchInput2D::InputEnded(Vector2 inputPos) {
    inputEndTime = Time::GameTime();
    // Covers the whole input, including time since the last move report.
    inputDuration = inputEndTime - inputStartTime;
    endPositionRaw = inputPos;
    // Cleared before the event, so subscribers to OnInputEnd already see no input running.
    inputStarted = false;
    if (OnInputEnd.HasSubscribers()) OnInputEnd.Raise();
}

Vector2 TouchInput2D::GetStartPositionNormalized() {
    // The normalised field is refreshed by this call alone; read directly, it holds the result of
    // the last call.
    return startPositionNormalized = Normalized(startPositionRaw);
}
Vector2 TouchInput2D::GetEndPositionNormalized() {
    return endPositionNormalized = Normalized(endPositionRaw);
}
Vector2 TouchInput2D::GetRuntimePositionNormalized() {
    return runtimePositionNormalized = Normalized(runtimePositionRaw);
}

}  // namespace CorvaleResources::CorvaleUtils
