#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriggerEventSender.h"
#include "support/PhysicsFixture.h"

// The trigger tests' shared pieces: a listener that writes what it hears, a fixture that makes
// trigger volumes and kinematic movers, and a seeded range for scattered scenes.
namespace Testing {

using namespace Platform;

// Writes "<kind> <other object>@<step>" for every trigger event its object hears.
class TriggerLog : public Component, public ITriggerListener {
public:
    std::vector<std::string> lines;
    std::function<void(const std::string& kind, Collider* other)> onEvent;

    void OnTriggerEnter(Collider* other) override { Note("enter", other); }
    void OnTriggerStay(Collider* other) override { Note("stay", other); }
    void OnTriggerExit(Collider* other) override { Note("exit", other); }
    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& l : lines) n += l.rfind(kind + " ", 0) == 0;
        return n;
    }

private:
    void Note(const std::string& kind, Collider* other) {
        long step = std::lround(
            Time::FixedDeltaTime() > 0 ? Engine::Get().GetClock().fixedTime / Time::FixedDeltaTime() : 0);
        lines.push_back(kind + " " + other->GetSceneObject()->Name() + "@" + std::to_string(step));
        if (onEvent) onEvent(kind, other);
    }
};

class Triggers : public PhysicsFixture {
protected:
    SceneObject* Volume(const std::string& name, Vector3 pos, Vector3 size) {
        SceneObject* o = Create(name);
        o->GetTransform()->SetPosition(pos);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(true);
        return o;
    }
    // A kinematic sphere of radius 0.5.
    SceneObject* Mover(const std::string& name, Vector3 pos) {
        SceneObject* o = Create(name);
        o->GetTransform()->SetPosition(pos);
        o->AddComponent<RigidBody>()->SetKinematic(true);
        o->AddComponent<SphereCollider>();
        return o;
    }
};

// Uniform floats in [lo, hi) from a fixed seed, independent of the engine's random generator, so
// the scattered shapes are the same on every run.
struct SeededRange {
    uint32_t seed;
    float operator()(float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    }
};

}  // namespace Testing
