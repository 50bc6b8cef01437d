#pragma once
// Particle bursts drawn as sprites: each particle lives `lifetime` seconds,
// starts at the object's position (within `spawnRadius`) with a random
// direction within the cone and a speed within the range, and changes size and
// colour over its life. Particles live in world space: moving the object after
// a burst does not drag the burst along. The simulation follows the scaled
// frame time (it stands still at time scale 0) unless `useScaledTime` is off.
#include "Engine/Core/Math.h"
#include "Engine/Render/Drawable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

struct ParticleSettings {
    std::shared_ptr<Sprite> sprite;     // nullptr: plain squares
    float lifetime = 1.0f;              // seconds
    float lifetimeVariation = 0;        // 0..1: each particle lives lifetime × (1 − variation × random)
    float speedMin = 1, speedMax = 2;   // world units per second
    float directionDegrees = 90;        // centre of the emission cone (90: up)
    float spreadDegrees = 360;          // width of the cone
    float spawnRadius = 0;              // particles start this far from the centre at most
    float sizeStart = 0.2f, sizeEnd = 0.05f;   // world units (the sprite's larger side)
    float sizeVariation = 0;            // 0..1: each particle's size × (1 − variation × random)
    Color colorStart = Color::White();
    Color colorEnd = {1, 1, 1, 0};
    float spinMin = 0, spinMax = 0;     // degrees per second
    Vec2 gravity{0, 0};                 // acceleration, world units/s²
    float drag = 0;                     // share of the velocity lost per second (0: none)
    int burstCount = 20;                // particles emitted by Play()
    bool useScaledTime = true;
    // 0: the particles draw on the engine's shared random source. Any other
    // value gives the system a generator of its own seeded with it, so that a
    // purely visual burst never moves the sequence the game's rules draw from.
    uint64_t ownRandomSeed = 0;
};

class ParticleSystem : public Cloneable<ParticleSystem, Drawable> {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings) : _settings(std::move(settings)) {}
    // A copy takes the settings and starts with no particles.
    ParticleSystem(const ParticleSystem& other) : Cloneable(other), _settings(other._settings) {}

    // Room for `count` live particles, so that later bursts up to that size do not allocate.
    void Reserve(size_t count) { _particles.reserve(count); }

    ParticleSettings& Settings() { return _settings; }
    const ParticleSettings& Settings() const { return _settings; }

    // Emits one burst of Settings().burstCount particles.
    void Play();
    void Emit(int count);
    // Removes every live particle.
    void Clear();
    bool IsAlive() const { return !_particles.empty(); }
    size_t ParticleCount() const { return _particles.size(); }
    // Moves every particle on by `seconds` and removes those whose life is over
    // (the frame step calls it with the frame time).
    void Advance(float seconds);

    // One live particle as it is drawn now.
    struct ParticleView {
        Vec2 position;
        float size;        // the larger side, world units
        float rotation;    // degrees
        Color color;
        float life;        // 0 at birth, 1 at death
    };
    std::vector<ParticleView> Particles() const;

    Rect WorldBounds() const override;
    void Collect(RenderList& list) const override;

protected:
    void OnUpdate() override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0;
        float lifetime = 1;
        float sizeFactor = 1;
        float rotation = 0, spin = 0;
    };
    ParticleView View(const Particle& p) const;
    // Uniform in [0, 1), from the shared source or the system's own generator.
    double NextUnit();
    float RangeOf(float min, float max);
    Vec2 QuadSize(float size) const;

    ParticleSettings _settings;
    std::vector<Particle> _particles;
    uint64_t _ownState = 0;
    bool _ownSeeded = false;
};

} // namespace Engine
