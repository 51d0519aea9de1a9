// A level's worth of physics: fish on kinematic bodies (5,000 over 400 x 400 units, or 500 over
// 126 x 126 at the same density), each with its own small detector volume, moving every step; ten
// large trigger volumes; a boat (a dynamic body with a fishing-radius trigger) steered through
// them. Measures one physics step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriggerEventSender.h"

using namespace Platform;

namespace {

constexpr float kStep = 0.02f;

// Swims a small circle around where it started, like a fish on a looping path.
class Swimmer : public Component {
public:
    Vector3 centre;
    float radius = 3, speed = 1.2f, phase = 0;
    RigidBody* body = nullptr;
    void Advance() {
        phase += speed * kStep;
        body->MovePosition(centre + Vector3(std::cos(phase), 0, std::sin(phase)) * radius);
    }

protected:
    void OnPhysicsStep() override { Advance(); }
};

class Boat : public Component {
public:
    RigidBody* body = nullptr;
    void Steer() {
        // Back and forth across the middle of the level.
        float t = Engine::Get().GetClock().fixedTime;
        body->SetVelocity(Vector3(std::sin(t * 0.05f) > 0 ? 6.0f : -6.0f, 0, 1.5f));
    }

protected:
    void OnPhysicsStep() override { Steer(); }
};

struct Level {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> physics;
    std::vector<Swimmer*> fish;
    Boat* boat = nullptr;
    long events = 0;

    Level(int fishCount, bool driveByComponents) {
        // The same density at every count: 5,000 fish over 400 x 400.
        const float half = 200.0f * std::sqrt(fishCount / 5000.0f);
        Log::SetEchoToStderr(false);
        Corvale::Brinholt::GameTypes::RegisterAll();
        EngineOptions o;
        o.headless = true;
        o.seed = 7;
        o.frameDelta = kStep;  // one physics step per frame
        o.fixedDelta = kStep;
        engine = std::make_unique<Engine>(o);
        physics = std::make_unique<PhysicsWorld>(*engine);
        int owner = 0;
        auto count = [this](Collider*) { ++events; };
        for (int i = 0; i < fishCount; ++i) {
            SceneObject* f = engine->CreateObject("Fish");
            f->SetTag("Fish");
            Vector3 at(Random::Range(-half, half), 0, Random::Range(-half, half));
            f->GetTransform()->SetPosition(at + Vector3(3, 0, 0));
            auto* rb = f->AddComponent<RigidBody>();
            rb->SetKinematic(true);
            auto* shape = f->AddComponent<CapsuleCollider>();
            shape->SetRadius(0.3f);
            shape->SetHeight(1.2f);
            shape->SetDirection(CapsuleDirection::Z);
            SceneObject* detector = engine->CreateObject("Detector");
            detector->GetTransform()->SetParent(f->GetTransform(), false);
            auto* sensor = detector->AddComponent<SphereCollider>();
            sensor->SetRadius(1.0f);
            sensor->SetTrigger(true);
            detector->AddComponent<TriggerEventSender>()->OnEnter.JoinFunction(&owner, count);
            auto* s = f->AddComponent<Swimmer>();
            s->centre = at;
            s->phase = Random::Range(0.0f, 6.28f);
            s->body = rb;
            if (!driveByComponents) s->SetEnabled(false);
            fish.push_back(s);
        }
        for (int i = 0; i < 10; ++i) {
            SceneObject* v = engine->CreateObject("Volume");
            v->GetTransform()->SetPosition(
                {Random::Range(-0.9f * half, 0.9f * half), 0, Random::Range(-0.9f * half, 0.9f * half)});
            auto* sphere = v->AddComponent<SphereCollider>();
            sphere->SetRadius(Random::Range(10.0f, 30.0f));
            sphere->SetTrigger(true);
            auto* sender = v->AddComponent<TriggerEventSender>();
            sender->OnEnter.JoinFunction(&owner, count);
            sender->OnStay.JoinFunction(&owner, count);
            sender->OnExit.JoinFunction(&owner, count);
        }
        SceneObject* b = engine->CreateObject("Boat");
        b->SetTag("Player");
        auto* rb = b->AddComponent<RigidBody>();
        rb->SetUseGravity(false);
        RigidBodyConstraints upright;
        upright.bits = RigidBodyConstraints::FreezeRotationX | RigidBodyConstraints::FreezeRotationZ;
        rb->SetConstraints(upright);
        b->AddComponent<BoxCollider>()->SetSize({2, 1, 4});
        SceneObject* radius = engine->CreateObject("FishingRadius");
        radius->GetTransform()->SetParent(b->GetTransform(), false);
        auto* r = radius->AddComponent<SphereCollider>();
        r->SetRadius(10);
        r->SetTrigger(true);
        radius->AddComponent<TriggerEventSender>()->OnStay.JoinFunction(&owner, count);
        boat = b->AddComponent<Boat>();
        boat->body = rb;
        if (!driveByComponents) boat->SetEnabled(false);
        // Warm up: every body in the world, pairs found, caches filled.
        for (int i = 0; i < 20; ++i) Step(driveByComponents);
    }
    ~Level() {
        physics.reset();
        engine.reset();
    }
    void Step(bool viaFrame) {
        if (viaFrame) {
            engine->RunFrame();
            return;
        }
        for (Swimmer* s : fish) s->Advance();
        boat->Steer();
        physics->PhysicsStep(kStep);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)), false);
    long before = level.events;
    for (auto _ : state) level.Step(false);
    state.counters["touching_pairs"] = level.physics->TouchingPairCount();
    state.counters["events_per_step"] =
        benchmark::Counter(double(level.events - before) / double(state.iterations()));
    state.counters["colliders"] = level.physics->ColliderCount();
}
BENCHMARK(BM_PhysicsStep)
    ->Arg(5000)
    ->Arg(2000)
    ->Arg(1000)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The same level through the frame loop: the fish and the boat move themselves in their physics
// step hook, one physics step per frame.
void BM_FrameWithPhysics(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)), true);
    for (auto _ : state) level.Step(true);
    state.counters["touching_pairs"] = level.physics->TouchingPairCount();
}
BENCHMARK(BM_FrameWithPhysics)->Arg(5000)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
