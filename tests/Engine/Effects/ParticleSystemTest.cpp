// Particle bursts: emission at the object, movement, lifetime, size and colour
// over life, clearing, scaled time and the quads they draw.
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Engine;

namespace {

// Without spread or a range of speeds the particles of a burst move as one, at 2 units a second to
// the right, so tests can look at the first and speak for the rest. Over a life of one second,
// seconds lived and the fraction of life used are the same number.
ParticleSettings Straight() {
    ParticleSettings s;
    s.lifetime = 1.0f;
    s.speedMin = s.speedMax = 2.0f;
    s.directionDegrees = 0;   // to the right
    s.spreadDegrees = 0;
    s.sizeStart = 0.4f;
    s.sizeEnd = 0.0f;
    s.colorStart = {1, 0, 0, 1};
    s.colorEnd = {0, 0, 1, 0};
    s.burstCount = 8;
    return s;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log level is global, so TearDown has to put it back for the tests that follow.
        Log::SetStderrLevel(LogLevel::Warning);
        // The shared random source is global too; seeding it here makes a test's numbers
        // independent of the tests run before it.
        Random::Seed(7);
    }
    void TearDown() override { Log::SetStderrLevel(LogLevel::Info); }

    // Builds a scene with one object that carries the system. Load runs the builder before it
    // returns, so the pointer is set by the time it is dereferenced; the component belongs to the
    // scene and the reference is good only as long as that scene is.
    ParticleSystem& Make(ParticleSettings settings, Vec3 at = {3, 4, 1}) {
        ParticleSystem* ps = nullptr;
        rt.GetScene().Load([&](Scene& s) {
            auto& o = s.CreateObject("effect");
            o.SetPosition(at);
            ps = &o.AddComponent<ParticleSystem>(std::move(settings));
        });
        return *ps;
    }

    Runtime rt;
};

} // namespace

TEST_F(ParticleSystemTest, PlayEmitsOneBurstAtTheObjectsPosition) {
    auto& ps = Make(Straight());
    EXPECT_FALSE(ps.IsAlive());
    ps.Play();
    ASSERT_EQ(ps.ParticleCount(), 8u);
    for (auto& p : ps.Particles()) {
        EXPECT_FLOAT_EQ(p.position.x, 3);
        EXPECT_FLOAT_EQ(p.position.y, 4);
        EXPECT_FLOAT_EQ(p.life, 0);
    }
    // Emit adds to the particles already alive, 8 + 3 = 11, and a count of zero or less adds none.
    ps.Emit(3);
    EXPECT_EQ(ps.ParticleCount(), 11u);
    ps.Emit(0);
    ps.Emit(-5);
    EXPECT_EQ(ps.ParticleCount(), 11u);
}

TEST_F(ParticleSystemTest, SizeAndColourChangeOverLifeUntilTheParticlesDie) {
    auto& ps = Make(Straight());
    ps.Play();
    struct Case {
        float advance;        // seconds since the last row
        float life, size, x;
        Color color;
    };
    // The advances add up, and size and colour run in a straight line from start to end. First
    // row: after 0.25 s the size is 0.4 * 0.75 = 0.3, x is 3 + 2 * 0.25 = 3.5, and red and alpha
    // have fallen to 0.75 while blue has risen to 0.25.
    const Case cases[] = {
        {0.25f, 0.25f, 0.3f, 3.5f, {0.75f, 0, 0.25f, 0.75f}},
        {0.25f, 0.5f, 0.2f, 4.0f, {0.5f, 0, 0.5f, 0.5f}},
        {0.25f, 0.75f, 0.1f, 4.5f, {0.25f, 0, 0.75f, 0.25f}},
    };
    for (auto& c : cases) {
        ps.Advance(c.advance);
        ASSERT_EQ(ps.ParticleCount(), 8u);
        auto p = ps.Particles().front();
        EXPECT_NEAR(p.life, c.life, 1e-5f);
        EXPECT_NEAR(p.size, c.size, 1e-5f);
        EXPECT_NEAR(p.position.x, c.x, 1e-4f);
        EXPECT_NEAR(p.position.y, 4, 1e-5f);
        EXPECT_NEAR(p.color.r, c.color.r, 1e-5f);
        EXPECT_NEAR(p.color.b, c.color.b, 1e-5f);
        EXPECT_NEAR(p.color.a, c.color.a, 1e-5f);
    }
    // The total is now 0.9999 s, just short of the lifetime of 1 s; the next step takes it to
    // 1.0001 s and the whole burst goes.
    ps.Advance(0.2499f);
    EXPECT_EQ(ps.ParticleCount(), 8u);
    ps.Advance(0.0002f);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, ParticlesStayWithinTheConeSpeedAndLifetimeRanges) {
    ParticleSettings s = Straight();
    s.directionDegrees = 90;
    // The spread is the full width of the cone, so 60 degrees around 90 gives directions from 60
    // to 120.
    s.spreadDegrees = 60;
    s.speedMin = 1;
    s.speedMax = 3;
    s.lifetime = 2;
    s.lifetimeVariation = 0.5f;
    s.spawnRadius = 0.5f;
    // Variation only takes away from the set value: sizes lie between 0.4 * 0.5 = 0.2 and 0.4, and
    // lifetimes likewise between 1 s and 2 s.
    s.sizeVariation = 0.5f;
    s.burstCount = 200;
    auto& ps = Make(s, {0, 0, 0});
    ps.Play();
    // This has to be a copy, which auto without a reference makes, because Advance moves the
    // particles that the system holds.
    auto before = ps.Particles();
    for (auto& p : before) {
        EXPECT_LE(p.position.Length(), 0.5f + 1e-5f);
        EXPECT_LE(p.size, 0.4f + 1e-6f);
        EXPECT_GE(p.size, 0.2f - 1e-6f);
    }
    ps.Advance(0.5f);
    auto after = ps.Particles();
    // No particle dies in the first half second, so index i means the same particle in both lists
    // and the difference is its path.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        Vec2 step = (after[i].position - before[i].position) / 0.5f;
        float speed = step.Length();
        EXPECT_GE(speed, 1 - 1e-3f);
        EXPECT_LE(speed, 3 + 1e-3f);
        float angle = std::atan2(step.y, step.x) * 180 / 3.14159265f;
        EXPECT_GE(angle, 60 - 1e-2f);
        EXPECT_LE(angle, 120 + 1e-2f);
    }
    ps.Advance(0.4999f);   // the shortest life is 1 s
    EXPECT_EQ(ps.ParticleCount(), 200u);
    ps.Advance(1.0002f);   // the longest is 2 s
    EXPECT_EQ(ps.ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, GravityBendsThePath) {
    ParticleSettings s = Straight();
    s.gravity = {0, -10};
    auto& ps = Make(s, {0, 0, 0});
    ps.Play();
    // Ten steps make 0.5 s. The exact fall is 10 * 0.5 * 0.5 / 2 = 1.25, but stepping gives 1.125
    // or 1.375 depending on whether speed or position is updated first; the bound of -1 holds for
    // both. Sideways speed is untouched, hence x = 1.
    for (int i = 0; i < 10; ++i) ps.Advance(0.05f);
    auto p = ps.Particles().front();
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
    EXPECT_LT(p.position.y, -1.0f);
}

TEST_F(ParticleSystemTest, ClearRemovesEveryParticleAndPlayStartsAFreshBurst) {
    auto& ps = Make(Straight());
    ps.Play();
    ps.Advance(0.5f);
    ps.Clear();
    EXPECT_FALSE(ps.IsAlive());
    RenderList list;
    // A cleared system must also add nothing to the render list, not just report itself as dead.
    ps.Collect(list);
    EXPECT_TRUE(list.Items().empty());
    ps.Play();
    EXPECT_EQ(ps.ParticleCount(), 8u);
    // Life starts at 0 again, so nothing carries over from the half second the first burst had
    // lived.
    EXPECT_FLOAT_EQ(ps.Particles().front().life, 0);
}

TEST_F(ParticleSystemTest, FramesFollowTheScaledTimeAndStandStillAtTimeScaleZero) {
    auto& ps = Make(Straight());
    ps.Play();
    for (int i = 0; i < 15; ++i) rt.Frame(1.0f / 60);
    EXPECT_NEAR(ps.Particles().front().life, 0.25f, 1e-3f);
    Time::SetTimeScale(0);
    // These 120 frames are 2 s, twice the lifetime, so the burst would be gone if the system
    // ignored the time scale.
    for (int i = 0; i < 120; ++i) rt.Frame(1.0f / 60);
    EXPECT_NEAR(ps.Particles().front().life, 0.25f, 1e-3f);
    EXPECT_EQ(ps.ParticleCount(), 8u);
    // At half speed 30 frames of 1/60 s count as 0.25 s, which takes life from 0.25 to 0.5.
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 30; ++i) rt.Frame(1.0f / 60);
    EXPECT_NEAR(ps.Particles().front().life, 0.5f, 1e-3f);
    // The time scale is set through a static call and not on this runtime, so it is put back to 1
    // at the end.
    Time::SetTimeScale(1);
}

TEST_F(ParticleSystemTest, UnscaledParticlesRunWhileTheGameIsPaused) {
    ParticleSettings s = Straight();
    s.useScaledTime = false;
    auto& ps = Make(s);
    ps.Play();
    Time::SetTimeScale(0);
    // Half a second of real frames ages the burst by half its life although the scaled time stands
    // still.
    for (int i = 0; i < 30; ++i) rt.Frame(1.0f / 60);
    EXPECT_NEAR(ps.Particles().front().life, 0.5f, 1e-3f);
    Time::SetTimeScale(1);
}

TEST_F(ParticleSystemTest, EachParticleIsOneQuadOfTheSpriteKeepingItsProportions) {
    ParticleSettings s = Straight();
    // The sprite is twice as wide as high. A particle's size sets the longer side and the other
    // follows, so size 0.2 gives a quad of 0.2 by 0.1.
    s.sprite = Sprite::FromTexture(Texture::Solid(8, 4, 0xffffffff), {0.2f, 0.1f});
    s.burstCount = 3;
    auto& ps = Make(s, {1, 2, 5});
    ps.SetSortingLayer(2);
    ps.SetSortingOrder(7);
    ps.Play();
    ps.Advance(0.5f);
    RenderList list;
    ps.Collect(list);
    ASSERT_EQ(list.Items().size(), 3u);
    for (auto& item : list.Items()) {
        EXPECT_EQ(item.sprite, s.sprite.get());
        EXPECT_NEAR(item.size.x, 0.2f, 1e-5f);   // half-life size 0.2 on the longer side
        EXPECT_NEAR(item.size.y, 0.1f, 1e-5f);
        // Half a second at 2 units a second from x = 1 ends at x = 2. The depth checked below is
        // the z of the object, 5.
        EXPECT_NEAR(item.center.x, 2.0f, 1e-4f);
        EXPECT_NEAR(item.color.a, 0.5f, 1e-5f);
        EXPECT_EQ(item.layer, 2);
        EXPECT_EQ(item.order, 7);
        EXPECT_FLOAT_EQ(item.depth, 5);
    }
    Rect b = ps.WorldBounds();
    EXPECT_TRUE(b.Contains({2.0f, 2.0f}));
    // The quads lie on top of each other and are 0.2 wide, so a width under 0.3 shows that the
    // bounds follow the particles and do not reach back to the object at x = 1.
    EXPECT_LT(b.width, 0.3f);
}

TEST_F(ParticleSystemTest, ACopyTakesTheSettingsButNoParticles) {
    auto& ps = Make(Straight());
    ps.Play();
    // The original is in the middle of a burst when it is copied, so a copy that took the
    // particles along would be alive at once.
    GameObject* copy = &rt.GetScene().Instantiate(ps.Object());
    auto* other = copy->GetComponent<ParticleSystem>();
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->IsAlive());
    EXPECT_EQ(other->Settings().burstCount, 8);
    other->Play();
    EXPECT_EQ(other->ParticleCount(), 8u);
}

// A system with a random source of its own leaves the shared one where it was
// (the game's rules draw from that), and its bursts repeat from the same seed;
// one without draws from the shared source as before.
TEST_F(ParticleSystemTest, AnOwnRandomSourceLeavesTheSharedSequenceAlone) {
    ParticleSettings s = Straight();
    // The ranges below make a burst draw random numbers for direction, speed, place, size and
    // lifetime, so any draw from the wrong source would show.
    s.spreadDegrees = 300;
    s.speedMin = 1;
    s.speedMax = 5;
    s.spawnRadius = 0.5f;
    s.sizeVariation = 0.5f;
    s.lifetimeVariation = 0.5f;
    s.ownRandomSeed = 99;
    s.burstCount = 30;
    auto burst = [&](ParticleSettings settings) {
        auto& ps = Make(std::move(settings));
        ps.Play();
        std::vector<float> xs;
        // Place and size are folded into one number for each particle, so a difference in either
        // makes the lists differ.
        for (const auto& p : ps.Particles()) xs.push_back(p.position.x + 10 * p.size);
        return xs;
    };
    Random::Seed(7);
    // This is the first number after seeding with 7. Seeding again rewinds the source, and the
    // same number must still be next after the burst.
    double expected = Random::NextDouble();
    Random::Seed(7);
    auto first = burst(s);
    EXPECT_EQ(Random::NextDouble(), expected);   // not one number taken from the shared source
    auto second = burst(s);
    EXPECT_EQ(first, second);                     // the same seed, the same burst
    // Guards against a burst of identical particles, for which the comparison above would prove
    // nothing.
    EXPECT_NE(first[0], first[1]);

    // A seed of 0 means no source of its own, so this burst uses up shared numbers and the next
    // one is no longer the first.
    s.ownRandomSeed = 0;
    Random::Seed(7);
    burst(s);
    EXPECT_NE(Random::NextDouble(), expected);   // the shared source, as before
}
