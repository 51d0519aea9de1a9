#include "fishing/Fish.h"

#include "fishing/FishData.h"
#include "fishing/FishEscape.h"
#include "fishing/Fishermen.h"
#include "fishing/SplineControllerRB.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

using Platform::Engine;
using Platform::SceneObject;

int Fish::CargoSpace() const { return fishData ? fishData->CargoSpace : 1; }

void Fish::OnCreate() {
    if (isCollectable) return;
    SceneObject* self = GetSceneObject();
    const std::string id = SceneObjectExtensions::GetUniqueID(self);
    Platform::Log::Info(id);
    wasCaught.emplace(id);
    splineController = GetComponent<SplineControllerRB>();
    fishEscape = GetComponent<FishEscape>();
    if (FishEscape* escape = fishEscape.Get()) escape->SetEnabled(false);
    // A fish without a kind keeps the kind defaults, so a missing asset cannot crash the level.
    static const Brinholt::FishData defaults;
    if (!fishData) fishData = &defaults;
    currentResistance = fishData->Resistance;
    if (SplineControllerRB* spline = splineController.Get()) spline->Speed = fishData->SplineSpeed;
    Fishermen::OnDamageFish.Join<&Fish::HandleTakeDamage>(this);
    if (FishEscape* escape = fishEscape.Get()) escape->OnReachedSpline = [this] { HandleReachedSpline(); };
    joined_ = true;
}

void Fish::OnStart() {
    if (isCollectable || !wasCaught || !wasCaught->Value()) return;
    if (OnLoadDestroy.HasSubscribers()) OnLoadDestroy.Raise(GetSceneObject(), fishData->Name());
    Engine::Get().Destroy(GetSceneObject());
}

void Fish::OnDestroy() {
    if (!joined_) return;
    Fishermen::OnDamageFish.Leave<&Fish::HandleTakeDamage>(this);
    if (FishEscape* escape = fishEscape.Get()) escape->OnReachedSpline = nullptr;
    joined_ = false;
}

void Fish::HandlePlayerEnter(SceneObject* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (SplineControllerRB* spline = splineController.Get()) spline->SetEnabled(false);
    if (FishEscape* escape = fishEscape.Get()) escape->SetEnabled(true);
    playerInsideRadius = true;
}

void Fish::HandlePlayerExit(SceneObject* other) {
    if (!other || !other->CompareTag("Player")) return;
    playerInsideRadius = false;
}

void Fish::HandleReachedSpline() {
    if (SplineControllerRB* spline = splineController.Get()) spline->SetEnabled(true);
    if (FishEscape* escape = fishEscape.Get()) escape->SetEnabled(false);
}

void Fish::HandleTakeDamage(SceneObject* fish, float damage) {
    if (fish != GetSceneObject() || caught_) return;
    currentResistance -= damage;
    if (damageVFX) damageVFX->SetActive(true);
    if (currentResistance <= 0.0f) Die();
}

void Fish::Die() {
    caught_ = true;
    if (OnCaught.HasSubscribers()) OnCaught.Raise(GetSceneObject(), fishData->Name());
    GetSceneObject()->SetTag("Untagged");
    if (wasCaught) wasCaught->SetValue(true);
    if (damageVFX) damageVFX->SetActive(false);
    Engine& engine = Engine::Get();
    if (FishEscape* escape = fishEscape.Get()) engine.Destroy(escape);
    if (SplineControllerRB* spline = splineController.Get()) engine.Destroy(spline);
}

void Fish::Register(Platform::TypeRegistry& r) {
    r.AddComponent<Fish>("Fish")
        .Field("fishData", &Fish::fishData)
        .Field("damageVFX", &Fish::damageVFX)
        .Field("isCollectable", &Fish::isCollectable);
}

}  // namespace Corvale::Brinholt
