#pragma once
// Particle bursts drawn as sprites: each particle lives `lifetime` seconds,
// starts at the object's position with a random direction within the cone and
// a speed within the range, and changes size and colour over its life.
#include "Engine/Core/Math.h"
#include "Engine/Render/Drawable.h"

#include <memory>
#include <vector>

namespace Engine {

struct ParticleSettings {
    std::shared_ptr<Sprite> sprite;     // nullptr: plain squares
    float lifetime = 1.0f;              // seconds
    float speedMin = 1, speedMax = 2;   // world units per second
    float directionDegrees = 90;        // centre of the emission cone (90: up)
    float spreadDegrees = 360;          // width of the cone
    float sizeStart = 0.2f, sizeEnd = 0.05f;
    Color colorStart = Color::White();
    Color colorEnd = {1, 1, 1, 0};
    Vec2 gravity{0, 0};                 // acceleration, world units/s²
    int burstCount = 20;                // particles emitted by Play()
    bool useScaledTime = true;
};

class ParticleSystem : public Cloneable<ParticleSystem, Drawable> {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings) : _settings(std::move(settings)) {}
    ParticleSystem(const ParticleSystem& other) : Cloneable(other), _settings(other._settings) {}

    ParticleSettings& Settings() { return _settings; }
    const ParticleSettings& Settings() const { return _settings; }

    // Emits one burst of Settings().burstCount particles.
    void Play();
    void Emit(int count);
    // Removes every live particle.
    void Clear();
    bool IsAlive() const { return !_particles.empty(); }
    size_t ParticleCount() const { return _particles.size(); }

    Rect WorldBounds() const override;
    void Collect(RenderList& list) const override;

protected:
    void OnUpdate() override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0;
    };
    ParticleSettings _settings;
    std::vector<Particle> _particles;
};

} // namespace Engine
