#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

namespace Platform {

class TypeRegistry;

// Simple billboard particles. Particles leave the object's position along its up axis (+y),
// spread in a cone of `spreadAngle` degrees, and live `startLifetime` seconds of game time. Speed
// and size scale with the object's world scale, so a system under a screen canvas works in
// canvas units. Under a canvas it is drawn with the interface, otherwise in the 3D scene.
// Simulation runs in the per-frame update, headless too; its random numbers come from its own
// generator so particles never disturb the game's seeded random sequence.
class ParticleSystem : public Component {
public:
    static void Register(TypeRegistry& r);

    // Authored.
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;       // seconds of emission per play when not looping
    bool emission = true;        // emission module on
    float emissionRate = 10.0f;  // particles per second
    int burst = 0;               // particles emitted at once when played
    float startLifetime = 1.0f;  // seconds
    float startSpeed = 2.0f;     // world units per second
    float startSize = 0.3f;      // world units
    float endSizeScale = 1.0f;   // size at the end of a life, relative to the start
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};  // colour at the end of a life (fades out by default)
    float gravity = 0.0f;        // world units per second squared, downward
    float spreadAngle = 25.0f;   // degrees from the up axis
    float shapeRadius = 0.0f;    // particles start within this radius
    int maxParticles = 1000;
    std::string sprite = "Circle";
    bool additive = false;

    struct Particle {
        Vector3 position;  // world space
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float spin = 0;
    };

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear();
    // Emits `count` particles now.
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emission; }
    void SetEmissionEnabled(bool on) { emission = on; }
    bool EmissionEnabled() const { return emission; }
    void SetEmissionRate(float perSecond) { emissionRate = perSecond < 0 ? 0 : perSecond; }
    float EmissionRate() const { return emissionRate; }
    void SetStartLifetime(float seconds) { startLifetime = seconds; }
    float StartLifetime() const { return startLifetime; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Advances the simulation by `dt` seconds (the per-frame update calls it with the frame time).
    void Simulate(float dt);

    static const std::vector<ParticleSystem*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    float Random01();
    bool playing_ = false;
    bool autoPlayed_ = false;
    float playTime_ = 0;
    float emitDebt_ = 0;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
    std::vector<Particle> particles_;
};

}  // namespace Platform
