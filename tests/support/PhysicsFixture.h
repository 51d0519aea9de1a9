#pragma once
#include <memory>

#include "platform/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

namespace Testing {

// EngineFixture plus a physics world stepping in the engine's physics phase (0.02 s steps, gravity
// (0, -9.81, 0)). The world goes before the engine, as in the application.
class PhysicsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        physics = std::make_unique<Platform::PhysicsWorld>(*engine);
    }
    void TearDown() override {
        physics.reset();
        EngineFixture::TearDown();
    }
    // Runs frames until `n` more physics steps have run (frames are 1/60 s, steps 0.02 s).
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            float target = engine->GetClock().fixedTime + engine->GetClock().fixedDeltaTime;
            while (engine->GetClock().fixedTime + 1e-6f < target) engine->RunFrame();
        }
    }

    std::unique_ptr<Platform::PhysicsWorld> physics;
};

}  // namespace Testing
