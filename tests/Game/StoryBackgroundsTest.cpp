// The two story layers: the near pictures exactly where the column puts them,
// the far strip with its rate and clamps, the renderers left over, worlds and
// camera heights that cannot be laid out, and a climb through the game's own
// catalogue with no gap in either layer.
#include "Game/Pictures.h"
#include "Content/Gameplay/WorldCatalogue.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/Texture.h"
#include "Game/CameraController.h"
#include "Game/StoryNormalBackground.h"
#include "Game/StoryParallaxBackground.h"
#include "Game/StorySkinsSpritesList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Vostrel::Skyrung::Game;

namespace {

using SpritePtr = std::shared_ptr<Engine::Sprite>;
using Worlds = std::vector<std::shared_ptr<const SkinItem>>;

using Testing::Picture;

std::shared_ptr<SkinItem> World(Skin skin, std::vector<SpritePtr> normal, int cycles = 1, SpritePtr transition = {},
                                std::vector<SpritePtr> parallax = {}) {
    auto item = std::make_shared<SkinItem>();
    item->SetSkin(skin);
    item->SetNormalBacks(std::move(normal));
    item->SetStoryCycles(cycles);
    item->SetNormalBackTransition(std::move(transition));
    item->SetParallaxBacks(std::move(parallax));
    return item;
}

// A camera and the two layers, each with three renderers under its object;
// the near layer's first renderer stands at local depth 1.
class StoryBackgroundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        rt.GetScene().Load([&](Engine::Scene& s) {
            camera = &s.CreateObject("Camera").AddComponent<CameraController>();
            auto& nearObject = s.CreateObject("Near");
            auto& farObject = s.CreateObject("Far");
            for (int i = 0; i < 3; ++i) {
                auto& n = s.CreateObject("n" + std::to_string(i), &nearObject);
                n.SetLocalPosition({0, 0, i == 0 ? 1.0f : 0.0f});
                n.AddComponent<Engine::SpriteRenderer>();
                s.CreateObject("f" + std::to_string(i), &farObject).AddComponent<Engine::SpriteRenderer>();
            }
            // A fourth renderer is not the layer's.
            s.CreateObject("extra", &farObject).AddComponent<Engine::SpriteRenderer>();
            near = &nearObject.AddComponent<StoryNormalBackground>();
            near->SetCameraController(camera);
            far = &farObject.AddComponent<StoryParallaxBackground>();
            far->SetCameraController(camera);
        });
        rt.Frame(1.0f / 60);
    }
    void TearDown() override {
        Engine::Log::StopCapture();
        Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
    }
    void SetUpBoth(const Worlds& worlds) {
        column = std::make_shared<StorySkinsSpritesList>(worlds);
        near->Setup(worlds, column);
        far->Setup(worlds, column);
    }
    // The camera at the height whose view starts at `v`.
    void ViewBottom(float v) { camera->MoveCamera(v + 6.4f, 0); }
    // Centres of the far renderers that are on, in order.
    std::vector<float> FarCentres() const {
        std::vector<float> out;
        for (auto* r : far->SpriteRenderers())
            if (r->Object().ActiveSelf()) out.push_back(r->Object().LocalPosition().y);
        return out;
    }

    Engine::Runtime rt;
    CameraController* camera = nullptr;
    StoryNormalBackground* near = nullptr;
    StoryParallaxBackground* far = nullptr;
    std::shared_ptr<StorySkinsSpritesList> column;
};

void ExpectCentres(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " #" << i;
}

// World A: one 6.4 picture, so that world B's run of normal backs starts at
// B = 0. World B (last): five near backs of 12.8 (H = 64) and three far backs
// of 12.8 (P = 38.4).
struct StripExample {
    std::vector<SpritePtr> farBacks{Picture(12.8f, "p0"), Picture(12.8f, "p1"), Picture(12.8f, "p2")};
    Worlds worlds{World(Skin::Hell, {Picture(6.4f)}),
                  World(Skin::Mine, {Picture(12.8f), Picture(12.8f), Picture(12.8f), Picture(12.8f), Picture(12.8f)}, 1,
                        {}, farBacks)};
};

} // namespace

TEST_F(StoryBackgroundsTest, TheNearLayerShowsTheThreePositionsFromTheBottomOfTheView) {
    auto a0 = Picture(12.8f, "a0"), a1 = Picture(12.8f, "a1");
    SetUpBoth({World(Skin::Hell, {a0, a1}, 2)});
    const auto& renderers = near->SpriteRenderers();
    ASSERT_EQ(renderers.size(), 3u);
    ExpectCentres({renderers[0]->Object().LocalPosition().y, renderers[1]->Object().LocalPosition().y,
                   renderers[2]->Object().LocalPosition().y},
                  {0, 12.8f, 25.6f}, "camera at 0");
    EXPECT_EQ(renderers[0]->GetSprite(), a0);
    EXPECT_EQ(renderers[1]->GetSprite(), a1);
    EXPECT_EQ(renderers[2]->GetSprite(), a0);
    // A world without far layer: every picture is the whole background, at the layer's depth.
    for (auto* r : renderers) EXPECT_EQ(r->Object().LocalPosition().z, 1.0f);
    EXPECT_EQ(near->Z(), 1.0f);
    // No far backs anywhere: the far layer switches everything off.
    EXPECT_TRUE(FarCentres().empty());

    // Position 1 is at the bottom of the view from just above 12.8.
    camera->MoveCamera(13, 0);
    EXPECT_FLOAT_EQ(renderers[0]->Object().LocalPosition().y, 12.8f);
    EXPECT_EQ(renderers[0]->GetSprite(), a1);
}

TEST_F(StoryBackgroundsTest, NearPicturesWithAFarLayerBehindThemGoToDepthZero) {
    auto t = Picture(6.4f, "t");
    SetUpBoth({World(Skin::Hell, {Picture(12.8f)}), World(Skin::Mine, {Picture(12.8f)}, 3, t, {Picture(12.8f)})});
    // View bottom at 0: positions 0 (Hell), 1 (the transition) and 2 (Mine, with a far layer).
    ViewBottom(0);
    const auto& r = near->SpriteRenderers();
    EXPECT_EQ(r[1]->GetSprite(), t);
    EXPECT_FLOAT_EQ(r[1]->Object().LocalPosition().y, 9.6f);
    EXPECT_EQ(r[0]->Object().LocalPosition().z, 1.0f);
    EXPECT_EQ(r[1]->Object().LocalPosition().z, 1.0f);
    EXPECT_EQ(r[2]->Object().LocalPosition().z, 0.0f);
}

TEST_F(StoryBackgroundsTest, TheFarStripClimbsAtItsRateBetweenItsClamps) {
    StripExample e;
    SetUpBoth(e.worlds);
    EXPECT_FLOAT_EQ(StoryParallaxBackground::StripStart(16, 0, 64, 38.4f), 9.6f);
    struct Case {
        float viewBottom;
        std::vector<float> centres;   // of the far renderers that are on
    };
    const Case cases[] = {
        {-3, {6.4f, 19.2f, 32.0f}},    // below B: the strip's bottom rests at B
        {0, {6.4f, 19.2f, 32.0f}},     // at B: starts at 0
        {16, {16.0f, 28.8f, 41.6f}},   // (64 - 38.4 + 12.8) x 16 / 64 = 9.6
        {40, {43.2f, 56.0f}},          // starts at 24; its first picture is below the view, the third renderer is off
        {50, {44.8f, 57.6f}},          // the formula gives 30: held at 25.6
        {55, {57.6f, 70.4f, 83.2f}},   // held; the next repetition's own strip starts at its bottom, 64
    };
    for (const auto& c : cases) {
        ViewBottom(c.viewBottom);
        ExpectCentres(FarCentres(), c.centres, "view bottom " + std::to_string(c.viewBottom));
    }
    // The renderers keep the strip's order of pictures, and the depth of the first one.
    ViewBottom(16);
    EXPECT_EQ(far->SpriteRenderers()[0]->GetSprite(), e.farBacks[0]);
    EXPECT_EQ(far->SpriteRenderers()[2]->GetSprite(), e.farBacks[2]);
    ViewBottom(55);
    EXPECT_EQ(far->SpriteRenderers()[0]->GetSprite(), e.farBacks[2]);
    EXPECT_EQ(far->SpriteRenderers()[1]->GetSprite(), e.farBacks[0]);
    EXPECT_EQ(far->SpriteRenderers().size(), 3u);
}

TEST_F(StoryBackgroundsTest, BothLayersFollowTheCameraAlsoWhileSwitchedOff) {
    StripExample e;
    SetUpBoth(e.worlds);
    near->Object().SetActive(false);
    far->Object().SetActive(false);
    ViewBottom(16);
    EXPECT_FLOAT_EQ(near->SpriteRenderers()[0]->Object().LocalPosition().y, 19.2f);
    ExpectCentres(FarCentres(), {16.0f, 28.8f, 41.6f}, "switched off");
}

TEST_F(StoryBackgroundsTest, AWorldThatCannotBeLaidOutIsRefusedAtSetUpByName) {
    struct Case {
        const char* what;
        std::shared_ptr<SkinItem> middle;
        const char* message;
    };
    const Case cases[] = {
        {"no near pictures", World(Skin::Mine, {}), "the world Mine has no near pictures"},
        {"a near picture of height 0", World(Skin::Canalization, {Picture(12.8f), Picture(0)}),
         "the world Canalization has a near picture"},
        {"a far picture of height 0", World(Skin::Forest, {Picture(12.8f)}, 1, {}, {Picture(0)}),
         "the world Forest has a far picture"},
        {"a transition of height 0", World(Skin::House, {Picture(12.8f)}, 1, Picture(0)),
         "the world House has a transition picture without height"},
    };
    for (const auto& c : cases) {
        Worlds worlds{World(Skin::Hell, {Picture(12.8f)}), c.middle, World(Skin::Sky, {Picture(12.8f)})};
        auto list = std::make_shared<StorySkinsSpritesList>(worlds);
        for (int layer = 0; layer < 2; ++layer) {
            try {
                if (layer == 0) near->Setup(worlds, list);
                else far->Setup(worlds, list);
                ADD_FAILURE() << c.what << " was accepted";
            } catch (const std::invalid_argument& error) {
                EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
                EXPECT_NE(std::string(error.what()).find(layer == 0 ? "[StoryNormalBackground] Setup : "
                                                                    : "[StoryParallaxBackground] Setup : "),
                          std::string::npos);
            }
        }
    }
}

TEST_F(StoryBackgroundsTest, ACameraHeightThatIsNotFiniteLaysNothingOutAndLogsOneError) {
    StripExample e;
    SetUpBoth(e.worlds);
    ViewBottom(16);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf, 1e30f}) {
        Engine::Log::StartCapture();
        near->OnCameraPositionChanged(bad);
        far->OnCameraPositionChanged(bad);
        EXPECT_EQ(Engine::Log::CapturedCount("[StoryNormalBackground] OnCameraPositionChanged : ", Engine::LogLevel::Error), 1u) << bad;
        EXPECT_EQ(Engine::Log::CapturedCount("[StoryParallaxBackground] OnCameraPositionChanged : ", Engine::LogLevel::Error), 1u) << bad;
        Engine::Log::StopCapture();
        // The last good layout stays.
        EXPECT_FLOAT_EQ(near->SpriteRenderers()[0]->Object().LocalPosition().y, 19.2f);
        ExpectCentres(FarCentres(), {16.0f, 28.8f, 41.6f}, "after a bad height");
    }
    // The column's searches stop at its height limit instead of growing without end.
    EXPECT_EQ(column->GetPositionForCameraY(inf), -1);
    EXPECT_EQ(column->GetPositionForCameraY(1e30f), -1);
    EXPECT_EQ(column->GetPositionForCameraY(nan), -1);
    EXPECT_TRUE(column->GetVisiblePositions(inf).empty());
    EXPECT_GE(column->GetPositionForCameraY(StorySkinsSpritesList::HeightLimit), 0);
}

// The game's own catalogue (pictures of their real sizes): at every height of
// the climb, transitions included and well above the top, the near layer's
// three pictures join edge to edge over the whole view, and every part of the
// view whose near picture has a far layer behind it is covered by a far picture.
TEST_F(StoryBackgroundsTest, TheGameCatalogueLeavesNoGapInEitherLayerAtAnyHeight) {
    Worlds worlds;
    for (const auto& values : Vostrel::Skyrung::Content::Gameplay::WorldCatalogue::Worlds()) {
        std::vector<SpritePtr> normal, parallax;
        for (size_t i = 0; i < values.normalBacks.size(); ++i) normal.push_back(Picture(12.8f));
        for (size_t i = 0; i < values.parallaxBacks.size(); ++i) parallax.push_back(Picture(12.8f));
        worlds.push_back(World(values.skin, normal, values.storyCycles,
                               values.transition.empty() ? nullptr : Picture(6.4f), parallax));
    }
    SetUpBoth(worlds);
    float top = 0;
    for (auto& w : worlds) top += w->StoryFullHeight();
    int checked = 0;
    for (float cameraY = 0; cameraY < top + 200; cameraY += 0.35f, ++checked) {
        camera->MoveCamera(cameraY, 0);
        const float v = cameraY - 6.4f;
        const auto& n = near->SpriteRenderers();
        auto bounds = [](Engine::SpriteRenderer* r) { return r->WorldBounds(); };
        ASSERT_LE(bounds(n[0]).Bottom(), v + 1e-3f) << cameraY;
        for (int i = 1; i < 3; ++i) ASSERT_NEAR(bounds(n[i]).Bottom(), bounds(n[i - 1]).Top(), 1e-3f) << cameraY;
        ASSERT_GE(bounds(n[2]).Top(), v + 12.8f - 1e-3f) << cameraY;
        // Sample the view every 0.2 units.
        for (float y = v; y <= v + 12.8f; y += 0.2f) {
            int p = column->GetPositionForCameraY(y + 6.4f);
            if (column->IsBackground(p)) continue;
            bool covered = false;
            for (auto* r : far->SpriteRenderers())
                if (r->Object().ActiveSelf() && bounds(r).Bottom() <= y + 1e-3f && bounds(r).Top() >= y - 1e-3f)
                    covered = true;
            ASSERT_TRUE(covered) << "camera " << cameraY << ", height " << y;
        }
    }
    EXPECT_GT(checked, 2000);
}
