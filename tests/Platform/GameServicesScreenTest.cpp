// The platform's screens as the player meets them: drawn over the game, taking
// every press meant for the game beneath, closed with their button.
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Input/InputRouter.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderModule.h"
#include "Engine/Render/SoftwareBackend.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"
#include "Library/Common/ServicesHelper.h"
#include "Platform/GameServices.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using Vostrel::Skyrung::Platform::GameServices;
using Error = Vostrel::Mossgard::Library::Common::IGameServicesPlugin::Error;

namespace {

class GameServicesScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        Engine::RuntimeOptions options;
        options.dataDir = dir.Path();
        rt = std::make_unique<Engine::Runtime>(options);
        rt->AddModule<Engine::InputRouter>();
        render = &rt->AddModule<Engine::RenderModule>(std::make_unique<Engine::SoftwareBackend>());
        rt->GetScene().Load([&](Engine::Scene& s) {
            s.CreateObject("Camera").AddComponent<Engine::Camera>().SetBackground({0, 0, 0, 1});
            // The game's own interface: one red button over the whole view.
            auto& canvas = Engine::Canvas::Create(s, "Game");
            auto& button = canvas.Object().CreateChild("Play");
            button.AddComponent<Engine::LayoutRect>().SetFillParent(true);
            button.AddComponent<Engine::Image>(nullptr, Engine::Color{1, 0, 0, 1});
            button.AddComponent<Engine::Button>().OnClick.Add([this] { ++gameClicks; }).Release();
            platform = &s.CreateObject("Platform").AddComponent<GameServices>();
            platform->catalogFile = Testing::SourceDir() / "assets/GameServices/GameServices.json";
        });
        rt->Frame(1.0f / 60);
    }
    void TearDown() override {
        rt->GetScene().Clear();
        rt.reset();
        Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
    }
    // A press and release at a point of the 600 x 800 view.
    void Tap(float x, float y) {
        Engine::Input::PushPointer(Engine::PointerPhase::Down, {x, y});
        rt->Frame(1.0f / 60);
        Engine::Input::PushPointer(Engine::PointerPhase::Up, {x, y});
        rt->Frame(1.0f / 60);
    }
    uint32_t Pixel(int x, int y) { return render->Backend().Frame().Rgba(x, y); }
    static int Red(uint32_t rgba) { return static_cast<int>(rgba >> 24); }
    static int BlueOf(uint32_t rgba) { return static_cast<int>((rgba >> 8) & 0xFF); }

    Testing::TempDir dir;
    std::unique_ptr<Engine::Runtime> rt;
    Engine::RenderModule* render = nullptr;
    GameServices* platform = nullptr;
    int gameClicks = 0;
};

} // namespace

TEST_F(GameServicesScreenTest, TheScreenCoversTheGameTakesItsPressesAndClosesWithItsButton) {
    Tap(300, 400);
    EXPECT_EQ(gameClicks, 1);
    EXPECT_EQ(Red(Pixel(300, 400)), 255);

    int closes = 0;
    Error error = "not yet";
    platform->ShowLeaderboardScreen("", Vostrel::Mossgard::Library::Common::LeaderboardTimeScope::AllTime,
                                    [&](const Error& e) {
                                        ++closes;
                                        error = e;
                                    });
    ASSERT_NE(platform->OpenScreen(), nullptr);
    rt->Frame(1.0f / 60);
    // The backdrop is drawn over the game's red, in the middle and in the corners.
    for (auto [x, y] : {std::pair{300, 400}, {5, 5}, {595, 795}}) {
        EXPECT_LT(Red(Pixel(x, y)), 60) << x << "," << y;
        EXPECT_LT(BlueOf(Pixel(x, y)), 80) << x << "," << y;
    }
    // The close button, at the bottom in the middle, is blue.
    EXPECT_GT(BlueOf(Pixel(220, 752)), 150);

    Tap(300, 400);   // a press on the screen does not reach the game
    EXPECT_EQ(gameClicks, 1);
    EXPECT_NE(platform->OpenScreen(), nullptr);

    Tap(300, 752);   // the close button
    EXPECT_EQ(platform->OpenScreen(), nullptr);
    EXPECT_EQ(closes, 0);   // the close is reported the frame after
    rt->Frame(1.0f / 60);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(Red(Pixel(300, 400)), 255);
    Tap(300, 400);
    EXPECT_EQ(gameClicks, 2);
}

TEST_F(GameServicesScreenTest, TheSignOutButtonSignsThePlayerOutAndClosesTheScreen) {
    Error error = "not yet";
    platform->ShowAchievementsScreen([&](const Error& e) { error = e; });
    ASSERT_NE(platform->OpenScreen(), nullptr);
    ASSERT_NE(platform->OpenScreen()->SignOutButton(), nullptr);
    EXPECT_TRUE(platform->IsLocalPlayerSignedIn());
    Tap(100, 752);   // the sign-out button, bottom left
    EXPECT_FALSE(platform->IsLocalPlayerSignedIn());
    EXPECT_EQ(platform->OpenScreen(), nullptr);
    rt->Frame(1.0f / 60);
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(gameClicks, 0);
}

TEST_F(GameServicesScreenTest, TheLibrarysHelperSaysWhetherAScreenIsOpenAndClosesIt) {
    Vostrel::Mossgard::Library::Common::ServicesHelper helper;
    EXPECT_FALSE(helper.IsScreenOpen());   // no plug-in: nothing is open, and closing does nothing
    helper.CloseScreen();
    helper.plugin = platform;
    EXPECT_FALSE(helper.IsScreenOpen());
    helper.CloseScreen();

    int closes = 0;
    Error error = "not yet";
    platform->ShowAchievementsScreen([&](const Error& e) {
        ++closes;
        error = e;
    });
    ASSERT_NE(platform->OpenScreen(), nullptr);
    EXPECT_TRUE(helper.IsScreenOpen());
    helper.CloseScreen();
    EXPECT_FALSE(helper.IsScreenOpen());
    EXPECT_EQ(platform->OpenScreen(), nullptr);
    rt->Frame(1.0f / 60);
    EXPECT_EQ(closes, 1);   // closed as its own button closes it
    EXPECT_EQ(error, std::nullopt);
    helper.CloseScreen();
    rt->Frame(1.0f / 60);
    EXPECT_EQ(closes, 1);
}
