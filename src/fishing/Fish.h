#pragma once
#include <optional>
#include <string>

#include "flow/PersistentBool.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"

namespace Platform {
class Animator;
class Collider;
class RigidBody;
class SceneObject;
class Slider;
class TriggerEventSender;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

class FishData;
class FishEscape;
class SplineControllerRB;

// A catchable fish (tagged "Fish"): swims its path, flees from the player's boat, loses resistance
// to the crew's damage and, at zero, is caught: it announces the catch, remembers it for the level
// scene (a caught fish does not come back when the level loads again) and strips its physics and
// swimming so that a cargo container can fly it into its hold. A collectable fish (produced by an
// idle stall) only carries the component and has no behaviour of its own.
class Fish : public Platform::Component {
public:
    // This fish was caught (fish object, kind name = the FishData asset's name).
    static inline Platform::StaticEvent<Platform::SceneObject*, std::string> OnCaught;
    // This fish was found already caught when its level loaded, and removes itself.
    static inline Platform::StaticEvent<Platform::SceneObject*, std::string> OnLoadDestroy;

    const Brinholt::FishData* FishData() const { return fishData; }
    bool PlayerInsideRadius() const { return playerInsideRadius; }
    float CurrentResistance() const { return currentResistance; }
    bool IsCollectable() const { return isCollectable; }
    bool WasCaught() const { return caught_; }
    // Slots the fish takes in a cargo container: its kind's CargoSpace (1 without a kind).
    int CargoSpace() const;

    // The player detector's callbacks: a collider (its scene object) entered or left.
    void HandlePlayerEnter(Platform::Collider* other);
    void HandlePlayerExit(Platform::Collider* other);
    // The resistance bar (a slider on the fish's own world canvas); null once the fish is caught.
    Platform::Slider* ResistanceSlider() const { return resistanceSlider.Get(); }
    // The effect shown while the crew works on the fish; hidden again at the catch.
    Platform::SceneObject* DamageVFX() const { return damageVFX.Get(); }
    // FishEscape: back on the path.
    void HandleReachedSpline();

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void HandleTakeDamage(Platform::SceneObject* fish, float damage);
    void Die();

    const Brinholt::FishData* fishData = nullptr;
    Platform::Ref<Platform::SceneObject> damageVFX;
    Platform::Ref<Platform::TriggerEventSender> playerDetector;
    Platform::Ref<Platform::Animator> animator;
    // The bar above the fish: its object is shown once hit; its canvas is destroyed at the catch.
    Platform::Ref<Platform::Slider> resistanceSlider;
    bool isCollectable = false;
    Platform::Ref<FishEscape> fishEscape;
    Platform::Ref<SplineControllerRB> splineController;
    float currentResistance = 0.0f;
    std::optional<PersistentBool> wasCaught;
    bool playerInsideRadius = false;
    Platform::Ref<Platform::RigidBody> rb;
    bool joined_ = false;
    bool caught_ = false;  // Die ran: later damage in the same frame is ignored
};

}  // namespace Corvale::Brinholt
