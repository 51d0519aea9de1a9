/*
 * Runs delays, moves towards a transform and curved moves as coroutines that advance one step per
 * frame. Four private routines do the work: Wait polls a clock, After adds a callback to it, and
 * Move and Curve interpolate positions. The public functions choose the flags and arguments, then
 * either return the routine or pass it to StartOn. Running state lives in each coroutine's own
 * locals and parameters, so several can run side by side.
 */
#include "utils/GenericCoroutines.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"

namespace CorvaleResources::CorvaleUtils {

using Platform::MathUtil;
using Platform::Quaternion;
using Platform::Ref;
using Platform::Time;

// By the time the owner is checked here, the routine object has already been built; with no live
// owner it is dropped and its callback is not called.
void GenericCoroutines::StartOn(Component* owner, Routine routine) {
    if (!owner || !owner->IsAlive()) return;
    owner->StartRoutine(std::move(routine));
}

// The clock is read again each frame instead of adding up frame times, so the wait ends on the
// first frame at or past the deadline. With 0.25 s and frames every 0.1 s it ends at about 0.3 s.
// Zero or negative seconds finish without waiting a frame.
Platform::Routine GenericCoroutines::Wait(float seconds, bool realTime) {
    const float startTime = realTime ? Time::RealTime() : Time::GameTime();
    while ((realTime ? Time::RealTime() : Time::GameTime()) < startTime + seconds)
        co_await Routine::NextFrame();
}

Platform::Routine GenericCoroutines::After(float time, Callback effect, bool realTime) {
    co_await Wait(time, realTime);
    if (effect) effect();
}

Platform::Routine GenericCoroutines::WaitForSeconds(float seconds) {
    return Wait(seconds, false);
}
Platform::Routine GenericCoroutines::WaitForSecondsRealtime(float seconds) {
    return Wait(seconds, true);
}
Platform::Routine GenericCoroutines::DoAfterTime(float time, Callback effect) {
    return After(time, std::move(effect), false);
}
Platform::Routine GenericCoroutines::DoAfterRealTime(float time, Callback effect) {
    return After(time, std::move(effect), true);
}
void GenericCoroutines::DoAfterTime(float time, Callback effect, Component* owner) {
    StartOn(owner, After(time, std::move(effect), false));
}

// The references and the callback are taken by value because the coroutine keeps its parameters
// across frames, long after the caller has returned. The target's pose is read afresh at every
// step, so a moving target is followed, while the start pose stays fixed.
Platform::Routine GenericCoroutines::Move(Ref<Transform> obj, float time, Ref<Transform> target,
                                          Vector3 offset, Callback callback, bool rotate) {
    if (!obj || !target) co_return;
    const float startTime = Time::GameTime();
    float elapsedTime = 0.0f;
    const Vector3 startingPos = obj->Position();
    const Quaternion startingRotation = obj->Rotation();
    for (;;) {
        if (!obj || !target) co_return;  // destroyed mid-move: stay put, no callback
        if (elapsedTime < time) {
            // Elapsed time is updated after the loop test, so the step that passes the end still
            // runs with f clamped to 1, and the final branch follows one frame later. With time 1
            // and frames of 0.4 s, f goes 0, 0.4, 0.8, 1, then the callback runs. A time of 0 or
            // less goes straight to the final branch and never divides.
            elapsedTime = Time::GameTime() - startTime;
            float f = MathUtil::Clamp01(elapsedTime / time);
            Vector3 destination = target->Position() + offset;
            obj->SetPosition(startingPos + (destination - startingPos) * f);
            if (rotate) obj->SetRotation(Quaternion::Lerp(startingRotation, target->Rotation(), f));
            co_await Routine::NextFrame();
        } else {
            // The final placement sets the position only; the rotation keeps the last moving step's.
            obj->SetPosition(target->Position() + offset);
            if (callback) callback();
            co_return;
        }
    }
}

Platform::Routine GenericCoroutines::MoveTo(Transform* obj, float time, Transform* target, Vector3 offset,
                                            Callback callback) {
    return Move(obj, time, target, offset, std::move(callback), false);
}
Platform::Routine GenericCoroutines::MoveAndRotateTo(Transform* obj, float time, Transform* target,
                                                     Vector3 offset, Callback callback) {
    return Move(obj, time, target, offset, std::move(callback), true);
}
void GenericCoroutines::MoveTo(Transform* obj, float time, Transform* target, Vector3 offset,
                               Callback callback, Component* owner) {
    StartOn(owner, Move(obj, time, target, offset, std::move(callback), false));
}
void GenericCoroutines::MoveTo(Transform* obj, float time, Transform* target, Callback callback,
                               Component* owner) {
    StartOn(owner, Move(obj, time, target, Vector3::Zero(), std::move(callback), false));
}
void GenericCoroutines::MoveAndRotateTo(Transform* obj, float time, Transform* target, Callback callback,
                                        Component* owner) {
    StartOn(owner, Move(obj, time, target, Vector3::Zero(), std::move(callback), true));
}

// Unlike Move, a time of 0 or less ends at once, with no placement and no callback; so does an
// empty point list.
Platform::Routine GenericCoroutines::Curve(Ref<Transform> obj, float time, Callback callback,
                                           std::vector<Vector3> points) {
    if (points.empty() || time <= 0.0f || !obj) co_return;
    const size_t n = points.size();
    // De Casteljau over C0 (the start) .. Cn; the arrays are reused in every step.
    std::vector<std::vector<Vector3>> interpolationPoints(n);
    interpolationPoints[0].reserve(n + 1);
    interpolationPoints[0].push_back(obj->Position());
    for (Vector3 p : points) interpolationPoints[0].push_back(p);
    // Level k holds n + 1 - k points, so level n - 1 holds the two that the last blend needs.
    for (size_t k = 1; k < n; ++k) interpolationPoints[k].resize(n + 1 - k);
    const Vector3 last = interpolationPoints[0].back();
    const float startTime = Time::GameTime();
    float elapsedTime = 0.0f;
    for (;;) {
        if (!obj) co_return;
        if (elapsedTime < time) {
            elapsedTime = Time::GameTime() - startTime;
            float f = MathUtil::Clamp01(elapsedTime / time);
            // Each pass blends neighbouring points of one level into the next. For heights 0, 10,
            // 0 (n = 2) at f = 0.5, level 1 becomes 5, 5 and the result is 5. With one point the
            // loop is skipped and the path is a straight line. Writing k + 2 <= n avoids the
            // unsigned wrap of n - 2 when n is 1.
            for (size_t k = 0; k + 2 <= n; ++k) {
                auto& from = interpolationPoints[k];
                auto& to = interpolationPoints[k + 1];
                for (size_t j = 0; j + 1 < from.size(); ++j) to[j] = from[j] + (from[j + 1] - from[j]) * f;
            }
            const auto& a = interpolationPoints[n - 1];
            obj->SetPosition(a[0] + (a[1] - a[0]) * f);
            co_await Routine::NextFrame();
        } else {
            obj->SetPosition(last);
            if (callback) callback();
            co_return;
        }
    }
}

Platform::Routine GenericCoroutines::Interpolate(Transform* obj, float time, Callback callback,
                                                 std::vector<Vector3> points) {
    return Curve(obj, time, std::move(callback), std::move(points));
}
void GenericCoroutines::Interpolate(Transform* obj, float time, Callback callback, Component* owner,
                                    std::vector<Vector3> points) {
    StartOn(owner, Curve(obj, time, std::move(callback), std::move(points)));
}
void GenericCoroutines::Interpolate(Transform* obj, float time, Callback callback, Component* owner,
                                    const std::vector<Transform*>& points) {
    std::vector<Vector3> positions;
    positions.reserve(points.size());
    // Null entries are skipped; if none remain, Curve gets an empty list and ends without the
    // callback.
    for (Transform* t : points)
        if (t) positions.push_back(t->Position());
    StartOn(owner, Curve(obj, time, std::move(callback), std::move(positions)));
}

}  // namespace CorvaleResources::CorvaleUtils
