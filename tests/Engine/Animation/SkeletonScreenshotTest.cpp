// A headless run with the render module: a sprite, a particle burst and the
// animated character on screen, taken as a PNG screenshot and checked pixel by pixel.
#include "Engine/Animation/SkeletonAnimation.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderModule.h"
#include "Engine/Render/SoftwareBackend.h"
#include "Engine/Render/SpriteRenderer.h"

#include "Support/RenderPngRead.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

int Red(uint32_t p) { return static_cast<int>(p >> 24); }
int Green(uint32_t p) { return static_cast<int>(p >> 16 & 255); }
int Blue(uint32_t p) { return static_cast<int>(p >> 8 & 255); }

class SkeletonScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrLevel(LogLevel::Warning);
        _previousRoot = Assets::Root();
        Assets::SetRoot(Testing::SourceDir() / "assets");
        Random::Seed(3);
    }
    void TearDown() override {
        Assets::Clear();
        Assets::SetRoot(_previousRoot);
        Log::SetStderrLevel(LogLevel::Info);
    }

private:
    std::filesystem::path _previousRoot;
};

} // namespace

TEST_F(SkeletonScreenshotTest, AHeadlessScreenshotShowsSpritesAParticleBurstAndTheAnimatedCharacter) {
    Runtime runtime;
    runtime.AddModule<RenderModule>(std::make_unique<SoftwareBackend>());
    auto character = SkeletonData::LoadAsset("Characters/person.json");
    SkeletonAnimation* hero = nullptr;
    ParticleSystem* burst = nullptr;
    runtime.GetScene().Load([&](Scene& s) {
        s.CreateObject("Camera").AddComponent<Camera>().SetBackground({0.1f, 0.1f, 0.2f, 1});

        auto& block = s.CreateObject("Block");
        block.SetLocalPosition({-2.5f, 4, 1});
        block.AddComponent<SpriteRenderer>(Sprite::FromTexture(Texture::Solid(4, 2, 0xE03020FF), {2.2f, 0.7f}));

        ParticleSettings settings;
        settings.lifetime = 2;
        settings.speedMin = settings.speedMax = 1;
        settings.directionDegrees = 0;
        settings.spreadDegrees = 0;
        settings.sizeStart = settings.sizeEnd = 0.6f;
        settings.colorStart = settings.colorEnd = {0.1f, 1, 0.2f, 1};
        settings.burstCount = 30;
        auto& effect = s.CreateObject("Effect");
        effect.SetLocalPosition({2, 4, 0});
        burst = &effect.AddComponent<ParticleSystem>(settings);

        auto& person = s.CreateObject("Person");
        person.SetLocalPosition({0, -3, 0});
        person.SetLocalScale({3, 3, 1});
        hero = &person.AddComponent<SkeletonAnimation>(character);
    });
    hero->SetSkin("Blue");
    hero->SetAnimation(0, "game_idle", true);
    burst->Play();
    for (int i = 0; i < 30; ++i) runtime.Frame(1.0f / 60);   // half a second: the burst moved 0.5 units right

    Testing::TempDir dir;
    std::string error;
    ASSERT_TRUE(runtime.Screenshot(dir / "shot.png", error)) << error;
    MediaTest::Picture shot = MediaTest::ReadPng(dir / "shot.png");
    ASSERT_TRUE(shot.Ok());
    EXPECT_EQ(shot.width, 600);
    EXPECT_EQ(shot.height, 800);

    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    auto at = [&](Vec2 world) {
        Vec2 px = camera->WorldToScreen(world);
        return shot.At(static_cast<int>(px.x), static_cast<int>(px.y));
    };
    // The background where nothing is.
    uint32_t empty = at({-3.5f, -5.5f});
    EXPECT_LT(Red(empty), 40);
    EXPECT_GT(Blue(empty), 35);
    // The block sprite, across its width.
    for (float x : {-3.4f, -2.5f, -1.6f}) {
        uint32_t p = at({x, 4});
        EXPECT_GT(Red(p), 200) << x;
        EXPECT_LT(Green(p), 80) << x;
    }
    EXPECT_LT(Red(at({-2.5f, 4.6f})), 40);   // above its top edge
    // The burst: its particles moved from x = 2 to 2.5; nothing is left at the start.
    uint32_t particles = at({2.5f, 4});
    EXPECT_GT(Green(particles), 200);
    EXPECT_LT(Red(particles), 60);
    EXPECT_LT(Green(at({1.65f, 4})), 60);
    // The character: three times its size, a blue water drop standing at y = -3.
    for (Vec2 w : {Vec2{-0.9f, -2.0f}, Vec2{0.9f, -2.0f}, Vec2{0.0f, -2.7f}, Vec2{0.0f, -0.6f}}) {
        uint32_t p = at(w);
        EXPECT_GT(Blue(p), 150) << w.x << "," << w.y;
        EXPECT_GT(Blue(p), Red(p) + 60) << w.x << "," << w.y;
    }
    // Its eyes are white, above the middle of the body.
    uint32_t eye = at({-0.45f, -3 + 3 * 0.53f});
    EXPECT_GT(Red(eye), 180);
    EXPECT_GT(Green(eye), 180);
    // Beside the character and above its tip: background.
    EXPECT_LT(Blue(at({-1.8f, -1.5f})), 90);
    EXPECT_LT(Blue(at({0, 0.3f})), 90);
}
