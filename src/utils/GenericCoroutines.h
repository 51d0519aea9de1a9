#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace CorvaleResources::CorvaleUtils {

// Ready-made timed routines. Each comes as a builder that returns the routine (run it yourself, or
// co_await it from a routine of your own) and as a starting form that runs it at once on an owner
// component (nothing happens when the owner is missing or destroyed). All positions and rotations
// are world values. Game time everywhere except the *RealTime / *Realtime forms.
// A routine whose owner is destroyed or deactivated stops without calling its callback; so does a
// move whose `obj` or `target` is destroyed while it runs.
class GenericCoroutines {
public:
    using Callback = std::function<void()>;
    using Component = Platform::Component;
    using Routine = Platform::Routine;
    using Transform = Platform::Transform;
    using Vector3 = Platform::Vector3;

    static Routine DoAfterTime(float time, Callback effect);
    static void DoAfterTime(float time, Callback effect, Component* owner);
    static Routine DoAfterRealTime(float time, Callback effect);
    static Routine WaitForSeconds(float seconds);
    static Routine WaitForSecondsRealtime(float seconds);

    // Bezier curve from obj's position through the control points; the last point is the end.
    static Routine Interpolate(Transform* obj, float time, Callback callback, std::vector<Vector3> points);
    static void Interpolate(Transform* obj, float time, Callback callback, Component* owner,
                            std::vector<Vector3> points);
    // The transforms' positions are read once, at the call.
    static void Interpolate(Transform* obj, float time, Callback callback, Component* owner,
                            const std::vector<Transform*>& points);

    static Routine MoveTo(Transform* obj, float time, Transform* target, Vector3 offset, Callback callback);
    static Routine MoveAndRotateTo(Transform* obj, float time, Transform* target, Vector3 offset,
                                   Callback callback);
    static void MoveTo(Transform* obj, float time, Transform* target, Vector3 offset, Callback callback,
                       Component* owner);
    static void MoveTo(Transform* obj, float time, Transform* target, Callback callback, Component* owner);
    static void MoveAndRotateTo(Transform* obj, float time, Transform* target, Callback callback,
                                Component* owner);

private:
    static Routine Move(Platform::Ref<Transform> obj, float time, Platform::Ref<Transform> target,
                        Vector3 offset, Callback callback, bool rotate);
    static Routine Curve(Platform::Ref<Transform> obj, float time, Callback callback,
                         std::vector<Vector3> points);
    static Routine Wait(float seconds, bool realTime);
    static Routine After(float time, Callback effect, bool realTime);
    static void StartOn(Component* owner, Routine routine);
};

}  // namespace CorvaleResources::CorvaleUtils
