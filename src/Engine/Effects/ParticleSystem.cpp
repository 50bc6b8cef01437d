/*
 * Emits, moves and draws bursts of particles. Emit fixes each particle's random factors at birth;
 * OnUpdate then hands the frame time to Advance, which moves the particles and drops the expired
 * ones. Size and colour are not stored: View works them out from the age whenever Particles,
 * WorldBounds or Collect asks, so a change of those settings shows on live particles too. All
 * randomness goes through NextUnit and RangeOf, which pick the shared source or the system's own
 * by ownRandomSeed.
 */
#include "Engine/Effects/ParticleSystem.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Gives a factor from 1 down to 1 − v: v = 0.4 with unit = 0.5 gives 0.8. The clamp keeps it from
// going negative.
float Variation(float v, double unit) { return 1.0f - std::clamp(v, 0.0f, 1.0f) * static_cast<float>(unit); }
} // namespace

double ParticleSystem::NextUnit() {
    if (_settings.ownRandomSeed == 0) return Random::NextDouble();
    // Seeded at the first draw, not at construction, because Settings() can still change the seed
    // until then. A copied system starts its sequence afresh.
    if (!_ownSeeded) {
        _ownState = _settings.ownRandomSeed;
        _ownSeeded = true;
    }
    // splitmix64: small, fast and good enough for where a spark flies.
    uint64_t z = (_ownState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The upper 53 bits are as many as a double holds exactly; scaled by 2^-53 they stay below 1.
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

float ParticleSystem::RangeOf(float min, float max) {
    if (_settings.ownRandomSeed == 0) return Random::Range(min, max);
    return min + (max - min) * static_cast<float>(NextUnit());
}

void ParticleSystem::Play() { Emit(_settings.burstCount); }

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const Vec3 origin = Object().Position();
    _particles.reserve(_particles.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Particle p;
        // The spread is centred on the direction: 90 with a spread of 60 gives angles from 60 to
        // 120 degrees.
        float angle = (_settings.directionDegrees + RangeOf(-0.5f, 0.5f) * _settings.spreadDegrees) * DegToRad;
        float speed = RangeOf(_settings.speedMin, _settings.speedMax);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.position = origin.XY();
        if (_settings.spawnRadius > 0) {
            // Uniform over the disc: the square root keeps the centre from crowding.
            float r = _settings.spawnRadius * std::sqrt(static_cast<float>(NextUnit()));
            float a = RangeOf(0.0f, 360.0f) * DegToRad;
            p.position += Vec2{std::cos(a) * r, std::sin(a) * r};
        }
        // The floor keeps the lifetime above zero, since View divides by it.
        p.lifetime = std::max(_settings.lifetime * Variation(_settings.lifetimeVariation, NextUnit()), 1e-4f);
        p.sizeFactor = Variation(_settings.sizeVariation, NextUnit());
        p.spin = RangeOf(_settings.spinMin, _settings.spinMax);
        // Particles without spin stay upright and take no draw for the angle, so turning spin on
        // shifts the later random values.
        p.rotation = p.spin != 0 ? RangeOf(0.0f, 360.0f) : 0.0f;
        _particles.push_back(p);
    }
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Advance(float seconds) {
    if (seconds <= 0 || _particles.empty()) return;
    // A drag of 2 over 0.1 s keeps 0.8 of the velocity. The floor at 0 stops a long step from
    // reversing the motion.
    const float keep = _settings.drag > 0 ? std::max(0.0f, 1.0f - _settings.drag * seconds) : 1.0f;
    for (auto& p : _particles) {
        p.age += seconds;
        // Velocity changes before position, so this step's gravity and drag already count in its
        // movement.
        p.velocity += _settings.gravity * seconds;
        p.velocity = p.velocity * keep;
        p.position += p.velocity * seconds;
        p.rotation += p.spin * seconds;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::OnUpdate() { Advance(_settings.useScaledTime ? Time::DeltaTime() : Time::UnscaledDeltaTime()); }

ParticleSystem::ParticleView ParticleSystem::View(const Particle& p) const {
    float life = Clamp01(p.age / p.lifetime);
    float size = (_settings.sizeStart + (_settings.sizeEnd - _settings.sizeStart) * life) * p.sizeFactor;
    return {p.position, std::max(size, 0.0f), p.rotation, Color::Lerp(_settings.colorStart, _settings.colorEnd, life), life};
}

std::vector<ParticleSystem::ParticleView> ParticleSystem::Particles() const {
    std::vector<ParticleView> out;
    out.reserve(_particles.size());
    for (auto& p : _particles) out.push_back(View(p));
    return out;
}

Vec2 ParticleSystem::QuadSize(float size) const {
    // A sprite keeps its proportions; `size` is its larger side.
    if (!_settings.sprite) return {size, size};
    Vec2 s = _settings.sprite->Size();
    float longest = std::max(s.x, s.y);
    // A sprite without extent falls back to a square, which avoids dividing by zero.
    if (longest <= 0) return {size, size};
    // A 2 by 1 sprite at size 0.2 becomes 0.2 by 0.1.
    return {size * s.x / longest, size * s.y / longest};
}

Rect ParticleSystem::WorldBounds() const {
    // Without particles the infinities below would never be replaced, so the result is an empty
    // rectangle at the object.
    if (_particles.empty()) {
        Vec3 p = Object().Position();
        return {p.x, p.y, 0, 0};
    }
    float left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    for (auto& particle : _particles) {
        ParticleView v = View(particle);
        // Half the diagonal covers the quad at any rotation.
        Vec2 q = QuadSize(v.size);
        float h = 0.5f * std::sqrt(q.x * q.x + q.y * q.y);
        left = std::min(left, v.position.x - h);
        right = std::max(right, v.position.x + h);
        bottom = std::min(bottom, v.position.y - h);
        top = std::max(top, v.position.y + h);
    }
    return {left, bottom, right - left, top - bottom};
}

void ParticleSystem::Collect(RenderList& list) const {
    if (_particles.empty()) return;
    const float depth = Object().Position().z;
    for (auto& particle : _particles) {
        ParticleView v = View(particle);
        if (v.size <= 0 || v.color.a <= 0) continue;
        RenderItem item;
        // The item gets a plain pointer; the settings keep the ownership.
        item.sprite = _settings.sprite.get();
        item.center = v.position;
        item.size = QuadSize(v.size);
        item.rotation = v.rotation;
        item.color = v.color;
        item.layer = SortingLayer();
        item.order = SortingOrder();
        item.depth = depth;
        list.Add(item);
    }
}

} // namespace Engine
