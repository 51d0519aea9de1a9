/*
 * Steers a fish away from the boat while a timer runs, then straight back to a remembered point,
 * where OnReachedSpline is called. OnUpdate refills or drains the timer and OnPhysicsStep reads it
 * to choose the direction. Each enabling looks up the sibling components again and asks for a new
 * return point.
 */
#include "fishing/FishEscape.h"

#include <algorithm>

#include "boat/PlayerBoatController.h"
#include "fishing/Fish.h"
#include "fishing/FishData.h"
#include "fishing/SplineControllerRB.h"
#include "flow/LevelManager.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/RigidBody.h"

namespace Corvale::Brinholt {

using Platform::Log;
using Platform::Time;
using Platform::Vector3;

namespace {
constexpr float kFleeSeconds = 3.0f;  // flight goes on this long after the boat left
Vector3 Horizontal(Vector3 v) {
    return {v.x, 0.0f, v.z};
}
}  // namespace

void FishEscape::OnEnable() {
    fish = GetComponent<Fish>();
    splineController = GetComponent<SplineControllerRB>();
    rb = GetComponent<Platform::RigidBody>();
    mustSetSplinePos = true;
}

// The timer is refilled in each frame the boat is inside, so the countdown starts only once it has
// left, and it stops at exactly 0, which OnPhysicsStep takes as the sign to turn back.
void FishEscape::OnUpdate() {
    const Fish* f = fish.Get();
    if (f && f->PlayerInsideRadius())
        escapeTimer = kFleeSeconds;
    else
        escapeTimer = std::max(escapeTimer - Time::DeltaTime(), 0.0f);
}

void FishEscape::OnPhysicsStep() {
    if (LevelManager::GameIsPaused()) return;
    const Fish* f = fish.Get();
    // The fallback equals the default EscapeSpeed in FishData.
    const float speed = f && f->FishData() ? f->FishData()->EscapeSpeed : 5.0f;
    const float dt = Time::DeltaTime();
    Platform::Transform* self = GetTransform();
    const Vector3 position = self->Position();
    // Taken once per enabling, in the first step that is not paused and before the fish is moved,
    // so later steps steer back to a fixed point.
    if (mustSetSplinePos) {
        if (const SplineControllerRB* spline = splineController.Get())
            splinePos = spline->PointAt(spline->Distance);
        else
            splinePos = position;
        mustSetSplinePos = false;
    }
    Vector3 d;
    if (escapeTimer > 0.0f) {
        Platform::Transform* boat = PlayerBoatController::Transform();
        if (boat) d = Horizontal(position - boat->Position()).Normalized();
        if (d == Vector3::Zero()) Log::Info("ZERO");
    } else {
        d = Horizontal(splinePos - position).Normalized();
        const float distance = Vector3::Distance(position, splinePos);
        // A remaining distance within one step counts as arrival, which keeps the fish from
        // overshooting and turning back and forth: at speed 5 and a step of 0.02 s that is 0.1
        // units.
        if (distance <= dt * speed) {
            Log::Info("spline distance = " + SceneObjectExtensions::FormatSingle(distance));
            Log::Info("spline pos>" + splinePos.ToString() + " fish pos>" + position.ToString());
            if (OnReachedSpline) OnReachedSpline();
            return;
        }
    }
    const Vector3 target = position + d * speed * dt;
    if (Platform::RigidBody* body = rb.Get())
        body->MovePosition(target);
    else
        self->SetPosition(target);
    // A zero direction has no heading, so the fish keeps the one it had.
    if (d != Vector3::Zero()) self->SetForward(d);
}

void FishEscape::Register(Platform::TypeRegistry& r) {
    r.AddComponent<FishEscape>("FishEscape");
}

}  // namespace Corvale::Brinholt
