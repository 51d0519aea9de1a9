/*
 * Checks how a ParticleSystem emits, moves, ages out and stops its particles, and how a
 * LineRenderer turns local points into world ones. Make hands the particle tests a configured
 * system that is already playing, which they advance with Frames, or with Simulate where the exact
 * step matters. Expected counts come from rate, lifetime and frames of 1/60 s. The line test
 * builds its own Engine instead of using the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "platform/core/Random.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {
class Particles : public Testing::EngineFixture {
protected:
    // The object is inactive while the fields are set, so the system wakes with this rate and
    // lifetime and not with its defaults.
    ParticleSystem* Make(float rate, float lifetime) {
        SceneObject* o = Create("Particles");
        o->SetActive(false);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->emissionRate = rate;
        ps->startLifetime = lifetime;
        o->SetActive(true);  // plays on awake
        return ps;
    }
};
}  // namespace

TEST_F(Particles, ConstantRateAndLifetime) {
    ParticleSystem* ps = Make(30, 0.5f);
    EXPECT_TRUE(ps->IsPlaying());
    Frames(60);  // one second of 1/60 s frames
    // A steady state of rate x lifetime particles.
    EXPECT_NEAR(ps->ParticleCount(), 15, 1);
    // Two seconds is one full new lifetime, so particles from before the change are gone and 30 x
    // 2 = 60 remain.
    ps->SetStartLifetime(2.0f);
    Frames(120);
    EXPECT_NEAR(ps->ParticleCount(), 60, 1);
}

// The particles move in lanes; every survivor must be where the plain arithmetic puts it, to the
// bit, while the oldest die in front of the others and odd steps and a falling pull apply.
TEST_F(Particles, ParticlesMoveAndDieAsThePlainArithmeticSays) {
    ParticleSystem* ps = Make(240, 0.3f);
    ps->gravity = 9.81f;
    ps->spreadAngle = 60;
    ps->startSpeed = 7.5f;
    ps->GetTransform()->SetLocalScale({1.7f, 1.7f, 1.7f});
    const float steps[] = {1 / 60.0f, 0.0f, 0.013f, 1 / 30.0f, 0.29f, 1e-7f, 0.05f, 1 / 60.0f};
    size_t died = 0;
    for (int round = 0; round < 40; ++round) {
        const float dt = steps[static_cast<size_t>(round) % std::size(steps)];
        std::vector<ParticleSystem::Particle> expected;
        // The object's scale of 1.7 multiplies gravity too. The comparison is bitwise, so the
        // order of these float operations matters, as does changing the velocity before the
        // position.
        const float fall = ps->gravity * 1.7f * dt;
        for (ParticleSystem::Particle p : ps->Particles()) {
            p.age += dt;
            p.velocity.y -= fall;
            p.position += p.velocity * dt;
            if (p.age < p.lifetime) expected.push_back(p);
        }
        // Counted before Simulate, while Particles() still holds those about to die.
        died += ps->Particles().size() - expected.size();
        ps->Stop();  // no emission inside the compared step
        ps->Simulate(dt);
        ASSERT_EQ(ps->Particles().size(), expected.size()) << "round " << round;
        // The first rounds have no particles, and memcmp must not be given the null pointer that
        // an empty vector's data() may return.
        EXPECT_TRUE(expected.empty() || std::memcmp(ps->Particles().data(), expected.data(),
                                                    expected.size() * sizeof(ParticleSystem::Particle)) == 0)
            << "round " << round;
        ps->Play();
        // Adds 0 to 6 particles a round. Seven counts against eight steps keep changing which
        // batch meets which step.
        ps->Emit(round % 7);
    }
    EXPECT_GT(died, 20u) << "particles died in front of living ones";
}

TEST_F(Particles, StopEmissionOffAndPlayAgain) {
    ParticleSystem* ps = Make(20, 1.0f);
    Frames(30);
    int alive = ps->ParticleCount();
    EXPECT_GT(alive, 5);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    Frames(1);
    EXPECT_LE(ps->ParticleCount(), alive) << "no new particles after Stop";
    // With the frame above this makes 62, just over the 60 frames of a one-second lifetime.
    Frames(61);
    EXPECT_EQ(ps->ParticleCount(), 0) << "live particles finish their lifetime";

    ps->Play();
    ps->SetEmissionEnabled(false);
    Frames(30);
    EXPECT_EQ(ps->ParticleCount(), 0) << "emission off: playing, nothing emitted";
    EXPECT_FALSE(ps->IsEmitting());
    // Half a second at 20 per second gives 10. Emission owed for the half second spent switched
    // off would show up as about 20.
    ps->SetEmissionEnabled(true);
    Frames(30);
    EXPECT_NEAR(ps->ParticleCount(), 10, 1);
}

TEST_F(Particles, NonLoopingStopsAfterItsDurationAndBurstsAtPlay) {
    ParticleSystem* ps = Make(0, 5.0f);
    ps->looping = false;
    ps->duration = 0.5f;
    // Make has already started the system, so the burst set here needs another Play. With a rate
    // of 0 the count is the burst alone.
    ps->burst = 7;
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 7);
    // 40 frames are about 0.67 s, past the 0.5 s duration.
    Frames(40);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(Particles, DoNotTouchTheGamesRandomSequence) {
    Random::Seed(99);
    float expected = Random::Value();
    // Reseeding rewinds the sequence, so one draw by the emission below would change the value
    // compared at the end.
    Random::Seed(99);
    ParticleSystem* ps = Make(100, 1.0f);
    ps->Emit(50);
    Frames(10);
    EXPECT_EQ(Random::Value(), expected);
}

TEST(LineRenderer, PointsInLocalSpaceFollowTheObject) {
    Testing::LogCapture quiet;
    EngineOptions o;
    Engine engine(o);
    SceneObject* obj = engine.CreateObject("Line");
    obj->GetTransform()->SetPosition({10, 0, 0});
    auto* line = obj->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->SetPositionCount(2);
    line->SetPosition(0, {0, 1, 0});
    line->SetPosition(1, {0, 0, 5});
    // An index past the count neither grows the line nor fails, and reading it back gives a zero
    // vector.
    line->SetPosition(7, {9, 9, 9});  // ignored
    auto pts = line->WorldPoints();
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0], Vector3(10, 1, 0));
    EXPECT_EQ(pts[1], Vector3(10, 0, 5));
    EXPECT_EQ(line->GetPosition(7), Vector3());
}
