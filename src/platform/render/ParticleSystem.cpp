#include "platform/render/ParticleSystem.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {
std::vector<ParticleSystem*> gEnabled;
}

void ParticleSystem::Register(TypeRegistry& r) {
    r.AddComponent<ParticleSystem>("ParticleSystem")
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("emission", &ParticleSystem::emission)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burst", &ParticleSystem::burst, FieldRange{0, 100000})
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSizeScale", &ParticleSystem::endSizeScale)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("spreadAngle", &ParticleSystem::spreadAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("maxParticles", &ParticleSystem::maxParticles, FieldRange{0, 100000})
        .Field("sprite", &ParticleSystem::sprite)
        .Field("additive", &ParticleSystem::additive)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear)
        .Operation("Emit", &ParticleSystem::Emit);
}

const std::vector<ParticleSystem*>& ParticleSystem::Enabled() {
    return gEnabled;
}

void ParticleSystem::OnEnable() {
    gEnabled.push_back(this);
    rng_ ^= static_cast<uint64_t>(Id().index) * 0xBF58476D1CE4E5B9ull;
    if (playOnAwake && !autoPlayed_) {
        autoPlayed_ = true;
        Play();
    }
}
void ParticleSystem::OnDisable() {
    std::erase(gEnabled, this);
}

float ParticleSystem::Random01() {
    // splitmix64
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Play() {
    playing_ = true;
    playTime_ = 0;
    emitDebt_ = 0;
    if (burst > 0) Emit(burst);
}

void ParticleSystem::Stop() {
    playing_ = false;
}
void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Most frames of a steady emission owe no particle: the frame's axes are not worked out then.
    if (count <= 0 || static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    const Transform* t = GetTransform();
    Vector3 origin = t->Position();
    Vector3 up = t->Up(), right = t->Right(), fwd = t->Forward();
    float scale = std::fabs(t->LossyScale().x);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(0, maxParticles); ++i) {
        Particle p;
        float a = Random01() * 2.0f * MathUtil::Pi;
        float cone =
            std::tan(MathUtil::Clamp(spreadAngle, 0.0f, 89.0f) * MathUtil::Deg2Rad) * std::sqrt(Random01());
        Vector3 dir = (up + right * (std::cos(a) * cone) + fwd * (std::sin(a) * cone)).Normalized();
        float r = shapeRadius * std::sqrt(Random01());
        float b = Random01() * 2.0f * MathUtil::Pi;
        p.position = origin + (right * std::cos(b) + fwd * std::sin(b)) * (r * scale);
        p.velocity = dir * (startSpeed * scale * (0.8f + 0.4f * Random01()));
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize * scale * (0.8f + 0.4f * Random01());
        p.spin = Random01() * 360.0f;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // The world scale only when there are particles to pull: an idle system on a moving object
    // (each fish has two) then leaves its transform's cache to whoever reads it.
    const float fall = particles_.empty() ? 0.0f : gravity * std::fabs(GetTransform()->LossyScale().x) * dt;
    // Moved, then kept in order if still alive (one pass). Position, velocity and age side by side
    // in lanes: velocity.y - fall and age + dt as (vx, vy, vz, age) - (0, fall, 0, -dt), which are
    // the same IEEE operations lane by lane (x - 0 is x, a - (-b) is a + b), then position +
    // velocity * dt. A particle that dies is not moved: nothing reads it again.
    static_assert(offsetof(Particle, velocity) == 12 && offsetof(Particle, age) == 24 &&
                      offsetof(Particle, lifetime) == 28,
                  "position, velocity and age lie side by side");
    const __m128 step = _mm_setr_ps(0.0f, fall, 0.0f, -dt), dts = _mm_set1_ps(dt);
    // The walk's bounds in locals: the lane stores may write any memory as far as the compiler
    // knows, so the vector's own pointers would be read again after each particle.
    Particle* const all = particles_.data();
    Particle* const end = all + particles_.size();
    Particle* to = all;
    for (Particle* from = all; from != end; ++from) {
        if (from->age + dt >= from->lifetime) continue;
#ifndef NDEBUG
        Particle plain = *from;
        plain.age += dt;
        plain.velocity.y -= fall;
        plain.position += plain.velocity * dt;
#endif
        const __m128 velocity = _mm_sub_ps(_mm_loadu_ps(&from->velocity.x), step);
        const __m128 position = _mm_add_ps(_mm_loadu_ps(&from->position.x), _mm_mul_ps(velocity, dts));
        // The position's fourth lane lands on velocity.x, which the velocity's store writes after.
        _mm_storeu_ps(&to->position.x, position);
        _mm_storeu_ps(&to->velocity.x, velocity);
        if (to != from) {
            to->lifetime = from->lifetime;
            to->size = from->size;
            to->spin = from->spin;
        }
#ifndef NDEBUG
        assert((std::memcmp(&plain, to, sizeof plain) == 0 || plain.position != plain.position ||
                plain.velocity != plain.velocity) &&
               "the particle moved in lanes is the scalar one's bits");
#endif
        ++to;
    }
    particles_.resize(static_cast<size_t>(to - all));
    if (!playing_) return;
    playTime_ += dt;
    if (!looping && playTime_ >= duration) {
        playing_ = false;
        return;
    }
    if (emission && emissionRate > 0) {
        emitDebt_ += emissionRate * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
}

void ParticleSystem::OnUpdate() {
    Simulate(Time::DeltaTime());
}

}  // namespace Platform
