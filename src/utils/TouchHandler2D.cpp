/*
 * Turns the start, move and end events of TouchInput2D into its own tap, move and swipe events.
 * The three handlers share the start time and a short history of positions: the start handler
 * resets them, the move handler compares against them and then shifts them, and the end handler
 * measures the total duration. Subscribers are called synchronously from within TouchInput2D's own
 * event, after the fields they may read have been updated for a start or end.
 */
#include "utils/TouchHandler2D.h"

#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "utils/TouchInput2D.h"

namespace CorvaleResources::CorvaleUtils {

using Platform::Time;
using Platform::Vector2;

namespace {
// Two positions closer than 1e-5 pixels count as the same.
constexpr float kSamePositionSqr = 9.9999994e-11f;
// With the default tapMaxDuration of 0.2 s, moves are held back for the first 0.16 s.
constexpr float kTapHoldBackFraction = 0.8f;
}  // namespace

void TouchHandler2D::Register(Platform::TypeRegistry& r) {
    r.AddComponent<TouchHandler2D>("TouchHandler2D")
        .Field("hasTapMaxDuration", &TouchHandler2D::hasTapMaxDuration)
        .Field("tapMaxDuration", &TouchHandler2D::tapMaxDuration);
}

void TouchHandler2D::OnStart() {
    TouchInput2D::OnInputStart.Join<&TouchHandler2D::HandleInputStart>(this);
    TouchInput2D::OnInputMoved.Join<&TouchHandler2D::HandleInputMoved>(this);
    TouchInput2D::OnInputEnd.Join<&TouchHandler2D::HandleInputEnd>(this);
    joined_ = true;
}

void TouchHandler2D::OnDestroy() {
    // An object destroyed before OnStart has joined nothing, so there is nothing to leave.
    if (!joined_) return;
    TouchInput2D::OnInputStart.Leave<&TouchHandler2D::HandleInputStart>(this);
    TouchInput2D::OnInputMoved.Leave<&TouchHandler2D::HandleInputMoved>(this);
    TouchInput2D::OnInputEnd.Leave<&TouchHandler2D::HandleInputEnd>(this);
    joined_ = false;
}

void TouchHandler2D::HandleInputStart() {
    inputStarted = true;
    inputPos = TouchInput2D::GetRuntimePositionRaw();
    // Both history positions begin at the start point, so the first delta is measured from there
    // and not from the previous input.
    inputStartPosition = inputRuntimePosition = inputRuntimePreviousPosition = inputPos;
    inputStartTime = Time::GameTime();
}

void TouchHandler2D::HandleInputMoved() {
    inputPos = TouchInput2D::GetRuntimePositionRaw();
    inputDuration = Time::GameTime() - inputStartTime;
    // Must run before the shift below. With x at 100 on start and then reports of 110, 110, 110,
    // the first two still compare with 100 and raise OnSwipe; the third compares with 110 and
    // doesn't.
    if ((inputRuntimePreviousPosition - inputPos).SqrMagnitude() >= kSamePositionSqr &&
        OnSwipe.HasSubscribers())
        OnSwipe.Raise();
    Vector2 delta = inputPos - inputRuntimePosition;
    // The delta is already taken, so the old position can move back one place.
    inputRuntimePreviousPosition = inputRuntimePosition;
    inputRuntimePosition = inputPos;
    if ((!hasTapMaxDuration || inputDuration > tapMaxDuration * kTapHoldBackFraction) &&
        OnMove.HasSubscribers())
        OnMove.Raise(delta);
}

void TouchHandler2D::HandleInputEnd() {
    inputPos = TouchInput2D::GetRuntimePositionRaw();
    inputStarted = false;
    inputEndPosition = inputPos;
    inputEndTime = Time::GameTime();
    // Measured again here because time may have passed since the last move report, or there may
    // have been none.
    inputDuration = inputEndTime - inputStartTime;
    if (inputDuration <= tapMaxDuration && OnTapped.HasSubscribers()) OnTapped.Raise();
}

}  // namespace CorvaleResources::CorvaleUtils
