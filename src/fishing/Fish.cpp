/*
 * Runs one fish from load to catch. Two movers take turns: the spline controller swims the path
 * until the player enters the detector, then the escape component steers until it reports that the
 * path is reached again. Damage events lower currentResistance, and at zero Die announces the
 * catch, stores it and strips the object down. OnStart reads that stored flag and removes a fish
 * caught earlier. OnCreate sets up what the other methods rely on, and a collectable fish skips
 * nearly all of it.
 */
#include "fishing/Fish.h"

#include "fishing/FishData.h"
#include "fishing/FishEscape.h"
#include "fishing/Fishermen.h"
#include "fishing/SplineControllerRB.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerEventSender.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"

namespace Corvale::Brinholt {

using Platform::Engine;
using Platform::SceneObject;

// The fallback serves a collectable fish without a kind, or a call before OnCreate; other fish
// have been given at least the defaults by then.
int Fish::CargoSpace() const {
    return fishData ? fishData->CargoSpace : 1;
}

void Fish::OnCreate() {
    // Returning here leaves wasCaught empty and joined_ false, which is what makes OnStart and
    // OnDestroy pass over a collectable fish.
    if (isCollectable) {
        if (Platform::Animator* a = animator.Get()) a->SetBool("IsCollectable", true);
        return;
    }
    rb = GetComponent<Platform::RigidBody>();
    SceneObject* self = GetSceneObject();
    const std::string id = SceneObjectExtensions::GetUniqueID(self);
    Platform::Log::Info(id);
    // The flag is stored under the object's own id, so each fish needs a different one or a catch
    // would mark its namesake too.
    wasCaught.emplace(id);
    splineController = GetComponent<SplineControllerRB>();
    fishEscape = GetComponent<FishEscape>();
    if (Platform::Slider* bar = resistanceSlider.Get()) bar->GetSceneObject()->SetActive(false);
    // The fish starts on its path, so the escape mover stays off until the player comes near.
    if (FishEscape* escape = fishEscape.Get()) escape->SetEnabled(false);
    // A fish without a kind keeps the kind defaults, so a missing asset cannot crash the level.
    static const Brinholt::FishData defaults;
    if (!fishData) fishData = &defaults;
    currentResistance = fishData->Resistance;
    if (SplineControllerRB* spline = splineController.Get()) spline->Speed = fishData->SplineSpeed;
    Fishermen::OnDamageFish.Join<&Fish::HandleTakeDamage>(self, this);
    if (Platform::TriggerEventSender* detector = playerDetector.Get()) {
        detector->OnEnter.Join<&Fish::HandlePlayerEnter>(this);
        detector->OnExit.Join<&Fish::HandlePlayerExit>(this);
    }
    // The lambda holds a bare pointer to this fish, so OnDestroy has to clear it.
    if (FishEscape* escape = fishEscape.Get()) escape->OnReachedSpline = [this] { HandleReachedSpline(); };
    joined_ = true;
}

void Fish::OnStart() {
    if (isCollectable || !wasCaught || !wasCaught->Value()) return;
    // Raised before the destruction is requested, so listeners are handed an object that still
    // exists.
    if (OnLoadDestroy.HasSubscribers()) OnLoadDestroy.Raise(GetSceneObject(), fishData->Name());
    Engine::Get().Destroy(GetSceneObject());
}

void Fish::OnDestroy() {
    if (!joined_) return;
    Fishermen::OnDamageFish.Leave<&Fish::HandleTakeDamage>(GetSceneObject(), this);
    // After a catch the detector is already destroyed and there is nothing left to leave.
    if (Platform::TriggerEventSender* detector = playerDetector.Get()) {
        detector->OnEnter.Leave<&Fish::HandlePlayerEnter>(this);
        detector->OnExit.Leave<&Fish::HandlePlayerExit>(this);
    }
    if (FishEscape* escape = fishEscape.Get()) escape->OnReachedSpline = nullptr;
    joined_ = false;
}

// Swaps the movers. The velocity is zeroed first so that the speed from the path does not carry
// over into the escape.
void Fish::HandlePlayerEnter(Platform::Collider* other) {
    if (!other || !other->GetSceneObject()->CompareTag("Player")) return;
    if (Platform::RigidBody* body = rb.Get()) body->SetVelocity(Platform::Vector3::Zero());
    if (SplineControllerRB* spline = splineController.Get()) spline->SetEnabled(false);
    if (FishEscape* escape = fishEscape.Get()) escape->SetEnabled(true);
    playerInsideRadius = true;
}

// Only the flag changes: the fish goes on escaping until HandleReachedSpline gives it back to its
// path.
void Fish::HandlePlayerExit(Platform::Collider* other) {
    if (!other || !other->GetSceneObject()->CompareTag("Player")) return;
    playerInsideRadius = false;
}

void Fish::HandleReachedSpline() {
    if (Platform::RigidBody* body = rb.Get()) body->SetVelocity(Platform::Vector3::Zero());
    if (SplineControllerRB* spline = splineController.Get()) spline->SetEnabled(true);
    if (FishEscape* escape = fishEscape.Get()) escape->SetEnabled(false);
}

void Fish::HandleTakeDamage(SceneObject* fish, float damage) {
    if (fish != GetSceneObject() || caught_) return;
    currentResistance -= damage;
    if (Platform::Slider* bar = resistanceSlider.Get()) {
        // The bar shows the share left: resistance 10 after 4 damage gives 0.6. A kind with no
        // resistance shows 0 instead of dividing by zero.
        bar->SetValue(fishData->Resistance > 0.0f ? currentResistance / fishData->Resistance : 0.0f);
        bar->GetSceneObject()->SetActive(true);
    }
    if (damageVFX) damageVFX->SetActive(true);
    if (Platform::Animator* a = animator.Get()) a->SetTrigger("TakeDamage");
    if (currentResistance <= 0.0f) Die();
}

// Sets caught_ before raising anything, so damage dealt from inside a listener cannot start a
// second catch.
void Fish::Die() {
    caught_ = true;
    if (Platform::Slider* bar = resistanceSlider.Get()) bar->GetSceneObject()->SetActive(false);
    {
        // The catch enters the container's kept catch (inside the raise) and the fish is marked
        // caught in one commit: a kill between would lose the fish or let it be caught twice.
        Platform::Preferences::Transaction catchStep;
        if (OnCaught.HasSubscribers()) OnCaught.Raise(GetSceneObject(), fishData->Name());
        if (wasCaught) wasCaught->SetValue(true);
    }
    // Code that looks for fish by tag no longer finds this one.
    GetSceneObject()->SetTag("Untagged");
    if (damageVFX) damageVFX->SetActive(false);
    Engine& engine = Engine::Get();
    if (Platform::TriggerEventSender* detector = playerDetector.Get())
        engine.Destroy(detector->GetSceneObject());
    if (Platform::RigidBody* body = rb.Get()) engine.Destroy(body);
    if (FishEscape* escape = fishEscape.Get()) engine.Destroy(escape);
    if (SplineControllerRB* spline = splineController.Get()) engine.Destroy(spline);
    // The first collider stays on as a trigger, which no longer pushes other bodies, unless it is
    // the capsule destroyed below.
    if (auto* first = GetComponent<Platform::Collider>()) first->SetTrigger(true);
    // The slider's canvas is hidden by now, and an inactive child is still among the children.
    if (auto* canvas = GetComponentInChildren<Platform::Canvas>(true))
        engine.Destroy(canvas->GetSceneObject());
    if (auto* capsule = GetComponent<Platform::CapsuleCollider>()) engine.Destroy(capsule);
    if (Platform::Animator* a = animator.Get()) a->SetTrigger("IsCatched");
}

void Fish::Register(Platform::TypeRegistry& r) {
    r.AddComponent<Fish>("Fish")
        .Field("fishData", &Fish::fishData)
        .Field("damageVFX", &Fish::damageVFX)
        .Field("playerDetector", &Fish::playerDetector)
        .Field("animator", &Fish::animator)
        .Field("resistanceSlider", &Fish::resistanceSlider)
        .Field("isCollectable", &Fish::isCollectable);
}

}  // namespace Corvale::Brinholt
