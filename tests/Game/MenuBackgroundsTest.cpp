// The endless menu background (its cycle, the floating remainder of its
// offset, pictures re-entering above, the renderers it switches) and the
// parallax strip of equally tall pictures.
#include "Game/Pictures.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/Texture.h"
#include "Game/CameraController.h"
#include "Game/MainMenuBackground.h"
#include "Game/RunBackground.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Vostrel::Skyrung::Game;

namespace {

using SpritePtr = std::shared_ptr<Engine::Sprite>;

using Testing::Picture;

// A camera, a menu background of three renderers at (1, 0, 5) whose first
// renderer stands at local (0.5, 0, 2), and a run background of three.
class MenuBackgroundsTest : public ::testing::Test {
protected:
    // Logging to stderr is silenced while a test runs, since some tests provoke errors on purpose.
    // Those errors are counted through a LogCapture instead.
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        // All children get their renderers before the background component is added to their
        // parent, so the three renderers already exist when MainMenuBackground or RunBackground
        // arrives.
        rt.GetScene().Load([&](Engine::Scene& s) {
            camera = &s.CreateObject("Camera").AddComponent<CameraController>();
            auto& m = s.CreateObject("Menu");
            m.SetPosition({1, 0, 5});
            auto& r = s.CreateObject("Run");
            for (int i = 0; i < 3; ++i) {
                auto& child = s.CreateObject("m" + std::to_string(i), &m);
                // Only the first child is moved. The others keep their default place, so finding x
                // 0.5 and z 2 on the second picture later shows that Setup passed them on from the
                // first.
                if (i == 0) child.SetLocalPosition({0.5f, 0, 2});
                child.AddComponent<Engine::SpriteRenderer>();
                auto& rc = s.CreateObject("r" + std::to_string(i), &r);
                rc.SetLocalPosition({0, 0, 7});
                rc.AddComponent<Engine::SpriteRenderer>();
            }
            menu = &m.AddComponent<MainMenuBackground>();
            menu->SetCameraController(camera);
            menu->SetSpeed(60);   // one unit a frame at 60 frames per second
            run = &r.AddComponent<RunBackground>();
            run->SetCameraController(camera);
        });
        // One frame runs before any Setup, so each test starts with backgrounds that have no
        // pictures yet and a menu offset still at 0.
        rt.Frame(1.0f / 60);
    }
    // The level is set without any object of the fixture, so it would carry over to later tests if
    // it were not put back here.
    void TearDown() override { Engine::Log::SetStderrLevel(Engine::LogLevel::Info); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(1.0f / 60);
    }
    // Heights are local to the menu object, so moving the camera, which carries that object along,
    // does not change them.
    std::vector<float> MenuCentres() const {
        std::vector<float> out;
        for (auto* r : menu->ActiveSpriteTransforms()) out.push_back(r->Object().LocalPosition().y);
        return out;
    }

    // The runtime owns the scene. The three pointers below only point into it and are filled by
    // SetUp.
    Engine::Runtime rt;
    CameraController* camera = nullptr;
    MainMenuBackground* menu = nullptr;
    RunBackground* run = nullptr;
};

// A failed size check leaves this function before the loop can index past the shorter list, but
// the calling test goes on.
void ExpectCentres(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " #" << i;
}

} // namespace

TEST_F(MenuBackgroundsTest, TwoPicturesCycleThroughTheViewAndTheLowOneReentersAbove) {
    menu->Setup({Picture(12.8f), Picture(12.8f)});
    EXPECT_FLOAT_EQ(menu->Height(), 25.6f);
    struct Case {
        float moveY;
        std::vector<float> centres;
    };
    for (const auto& c : {Case{0, {0, 12.8f}}, Case{-8, {-8, 4.8f}}, Case{-14, {11.6f, -1.2f}}}) {
        // OnMoved is called by hand, so the pictures are placed at exactly this offset with no
        // scrolling added by a frame. The first centre is the offset, the second 12.8 above it. At
        // -14 the first goes up by the full height, -14 + 25.6 = 11.6, and the second stays at -14
        // + 12.8 = -1.2.
        menu->SetMoveY(c.moveY);
        menu->OnMoved();
        ExpectCentres(MenuCentres(), c.centres, "offset " + std::to_string(c.moveY));
    }
    // Every picture keeps the x and z of the first renderer as the designer placed it.
    for (auto* r : menu->ActiveSpriteTransforms()) {
        EXPECT_EQ(r->Object().LocalPosition().x, 0.5f);
        EXPECT_EQ(r->Object().LocalPosition().z, 2.0f);
    }
}

TEST_F(MenuBackgroundsTest, TheOffsetRunsOnAsTheFloatingRemainderOfTwoCycles) {
    menu->Setup({Picture(12.8f), Picture(12.8f)});
    menu->SetMoveY(0);
    // The offset falls one unit a frame. Two cycles are 2 x 25.6 = 51.2, so 51 frames stop just
    // short of the wrap.
    Frames(51);
    EXPECT_NEAR(menu->MoveY(), -51, 1e-3f);
    Frames(1);   // -52 passes -51.2: the remainder of -52 by 51.2
    // The 0.8 beyond the two cycles is kept. Starting again from 0 would make the pictures jump by
    // that much.
    EXPECT_NEAR(menu->MoveY(), -0.8f, 1e-3f);
    // In all 652 units have passed. Twelve wraps take off 614.4, which leaves about -37.6, inside
    // the range from -51.2 (excluded) to 0.
    Frames(600);
    EXPECT_GT(menu->MoveY(), -51.2f);
    EXPECT_LE(menu->MoveY(), 0);
    // Switched off it does not scroll.
    float before = menu->MoveY();
    menu->Object().SetActive(false);
    Frames(10);
    EXPECT_EQ(menu->MoveY(), before);
}

TEST_F(MenuBackgroundsTest, SetupSwitchesTheRenderersLeftOverOffAndDropsExtraPictures) {
    auto a = Picture(12.8f), b = Picture(6.4f);
    menu->Setup({a, b});
    // This list holds all three renderers, used or not, and the same reference is read again after
    // the second Setup.
    const auto& all = menu->SpriteRenderers();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0]->Object().ActiveSelf());
    EXPECT_TRUE(all[1]->Object().ActiveSelf());
    EXPECT_FALSE(all[2]->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(menu->Height(), 19.2f);
    // Five pictures meet three renderers: the first three are shown and both b are dropped. The
    // height counts only what is shown, 3 x 12.8 = 38.4.
    menu->Setup({a, a, a, b, b});
    EXPECT_EQ(menu->ActiveSpriteTransforms().size(), 3u);
    EXPECT_TRUE(all[2]->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(menu->Height(), 38.4f);
    // Both bad lists begin with a good picture, so the check has to look beyond the first entry.
    EXPECT_THROW(menu->Setup({a, Picture(0)}), std::invalid_argument);
    EXPECT_THROW(menu->Setup({a, nullptr}), std::invalid_argument);
}

TEST_F(MenuBackgroundsTest, ItTravelsWithTheCamera) {
    menu->Setup({Picture(12.8f), Picture(12.8f)});
    // No frame runs before the check, so the background must follow within the call. Its own x and
    // z stay as they were.
    camera->MoveCamera(30, 0);
    EXPECT_EQ(menu->Object().Position(), Engine::Vec3(1, 30, 5));
}

TEST_F(MenuBackgroundsTest, MovesBeyondTheLayoutLimitAreLoggedOnceUntilAGoodHeightComesBack) {
    menu->Setup({Picture(12.8f), Picture(12.8f)});
    run->Setup({Picture(12.8f)}, 0.5f);
    Engine::LogCapture log;
    for (float y : {2e6f, 2.5e6f, 3e6f}) camera->MoveCamera(y, 0);
    EXPECT_EQ(log.Count("[MainMenuBackground] OnCameraPositionChanged : ", Engine::LogLevel::Error), 1u);
    EXPECT_EQ(log.Count("[RunBackground] OnCameraPositionChanged : ", Engine::LogLevel::Error), 1u);
    // A move within the limit arms the report again. The two bad moves after it add a single error
    // for each background, and the counts run on from the first three moves, hence 2.
    camera->MoveCamera(5, 0);
    camera->MoveCamera(4e6f, 0);
    camera->MoveCamera(5e6f, 0);
    EXPECT_EQ(log.Count("[MainMenuBackground] OnCameraPositionChanged : ", Engine::LogLevel::Error), 2u);
    EXPECT_EQ(log.Count("[RunBackground] OnCameraPositionChanged : ", Engine::LogLevel::Error), 2u);
}

TEST_F(MenuBackgroundsTest, NeverGivenPicturesTheOffsetStaysFiniteAndALaterSetupPlacesThePictures) {
    // Without pictures the cycle has no height, and a floating remainder by zero is NaN. Once in
    // the offset, a NaN would survive every later addition.
    Frames(30);
    EXPECT_TRUE(std::isfinite(menu->MoveY()));
    EXPECT_EQ(menu->MoveY(), 0);
    menu->Setup({Picture(12.8f), Picture(12.8f)});
    // Neither a frame nor OnMoved comes between, so Setup itself has to place the pictures.
    ExpectCentres(MenuCentres(), {0, 12.8f}, "after a late set-up");
    Frames(8);
    ExpectCentres(MenuCentres(), {-8, 4.8f}, "eight frames on");
}

TEST_F(MenuBackgroundsTest, TheParallaxStripSlidesAtItsFactorAndWrapsItsPictures) {
    run->Setup({Picture(12.8f), Picture(12.8f), Picture(12.8f)}, 0.5f);
    EXPECT_FLOAT_EQ(run->ItemHeight(), 12.8f);
    EXPECT_FLOAT_EQ(run->FullHeight(), 38.4f);
    ASSERT_EQ(run->ActiveSpriteTransforms().size(), 3u);
    struct Case {
        float cameraY;
        std::vector<float> heights;
    };
    // At 40: a = trunc(0.5 x 40 / 12.8) = 1, so picture 0 has wrapped once.
    for (const auto& c : {Case{0, {0, 12.8f, 25.6f}}, Case{40, {58.4f, 32.8f, 45.6f}}}) {
        // In the scene the strip moves by the camera's height times (1 - factor). At 40 that is
        // 20, so pictures 1 and 2 stand at 12.8 + 20 = 32.8 and 25.6 + 20 = 45.6. Picture 0 has
        // also gone up by the full height: 0 + 20 + 38.4 = 58.4.
        camera->MoveCamera(c.cameraY, 0);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(run->ActiveSpriteTransforms()[i]->Position().y, c.heights[i], 1e-4f) << c.cameraY << " #" << i;
            EXPECT_EQ(run->ActiveSpriteTransforms()[i]->Position().z, 7.0f);
        }
    }
    // At factor 1 the pictures stand still in the scene.
    run->Setup({Picture(12.8f), Picture(12.8f)}, 1);
    EXPECT_EQ(run->ActiveSpriteTransforms().size(), 2u);
    camera->MoveCamera(5, 0);
    // 5 / 12.8 truncates to 0, so nothing has wrapped and the first picture is still at its
    // starting height.
    EXPECT_NEAR(run->ActiveSpriteTransforms()[0]->Position().y, 0, 1e-4f);
    // NaN makes every ordered comparison false, so a plain "too small or too large" test would let
    // it through.
    EXPECT_THROW(run->Setup({Picture(12.8f)}, std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
}
