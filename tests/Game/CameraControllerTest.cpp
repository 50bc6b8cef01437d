// The camera's moves: at once, gliding at a speed, replaced, paused, and the
// position announcements that the backgrounds and the touch area follow.
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Game/CameraController.h"

#include <gtest/gtest.h>

#include <vector>

using Vostrel::Skyrung::Game::CameraController;

namespace {

// Each test drives one camera, starting at height 76, through a bare runtime. The position
// listener fills heights and the tests' own callbacks count completed, so a check can tell how
// often the camera reported as well as where it ended.
class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
        rt.GetScene().Load([&](Engine::Scene& s) {
            auto& o = s.CreateObject("Camera");
            o.SetPosition({0, 76, -10});
            camera = &o.AddComponent<CameraController>();
        });
        camera->OnPositionChanged.Add([this](float y) { heights.push_back(y); }).Release();
    }
    // The time scale belongs to the process and not to the runtime, so it is put back here before
    // another test runs frames.
    void TearDown() override { Engine::Time::SetTimeScale(1); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(1.0f / 60);
    }

    Engine::Runtime rt;
    CameraController* camera = nullptr;
    std::vector<float> heights;
    int completed = 0;
};

} // namespace

// Speed 0 means no glide: the position, the single announcement and the callback all happen inside
// the call, with no frame run. The five frames afterwards show that nothing is left pending.
TEST_F(CameraControllerTest, AMoveAtSpeedZeroIsDoneBeforeItReturns) {
    camera->MoveCamera(70, 0, [this] { ++completed; });
    EXPECT_EQ(camera->CurrY(), 70);
    EXPECT_EQ(camera->Object().Position(), Engine::Vec3(0, 70, -10));
    EXPECT_EQ(heights, std::vector<float>{70});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(camera->Moving());
    Frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(heights.size(), 1u);
}

// The way is 6 units at 8 a second, so 0.75 s or 45 frames. After 44 frames about 0.13 units
// remain; rounding may leave a tiny rest after the 45th, which is why 46 announcements are
// accepted too.
TEST_F(CameraControllerTest, AGlideAtEightReachesItsTargetExactlyAndCallsBackOnce) {
    camera->MoveCamera(70, 8, [this] { ++completed; });
    EXPECT_EQ(camera->CurrY(), 76);
    Frames(44);   // 0.733 s
    EXPECT_EQ(completed, 0);
    EXPECT_GT(camera->CurrY(), 70);
    Frames(2);    // 0.767 s: arrived, the last step cut short at the target
    EXPECT_EQ(camera->CurrY(), 70);
    EXPECT_EQ(completed, 1);
    size_t announced = heights.size();   // one announcement a frame on the way
    EXPECT_GE(announced, 45u);
    EXPECT_LE(announced, 46u);
    EXPECT_EQ(heights.back(), 70);
    Frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(heights.size(), announced);
}

// Unlike speed 0, a glide over no distance still waits for a frame before it calls back, and it
// announces the unchanged height once.
TEST_F(CameraControllerTest, AMoveToTheCurrentHeightEndsInItsFirstStep) {
    camera->MoveCamera(76, 8, [this] { ++completed; });
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(heights, std::vector<float>{76});
}

// Six frames bring the camera down to about 75.2, and the second move then climbs 4.8 units in
// about 36 frames, well within the 120.
TEST_F(CameraControllerTest, ASecondMoveTakesOverAndTheFirstCallbackIsNeverCalled) {
    int first = 0;
    camera->MoveCamera(0, 8, [&] { ++first; });
    Frames(6);
    camera->MoveCamera(80, 8, [this] { ++completed; });
    Frames(120);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(camera->CurrY(), 80);
}

TEST_F(CameraControllerTest, PausedOrAtTimeScaleZeroTheCameraHoldsAndThenGoesOn) {
    camera->MoveCamera(70, 8, [this] { ++completed; });
    Frames(15);
    float y = camera->CurrY();
    camera->SetPaused(true);
    Frames(30);
    EXPECT_EQ(camera->CurrY(), y);
    camera->SetPaused(false);
    Engine::Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(camera->CurrY(), y);
    Engine::Time::SetTimeScale(1);
    Frames(1);
    // One frame after the hold moves the camera one frame's distance, 8/60, so the time spent
    // paused is not caught up.
    EXPECT_NEAR(camera->CurrY(), y - 8.0f / 60, 1e-4f);
    Frames(60);
    EXPECT_EQ(completed, 1);
}

// Clear also removes the fixture's own listener, hence the empty heights. Both moves leave out the
// callback as well.
TEST_F(CameraControllerTest, WithoutListenersMovesRaiseNothing) {
    camera->OnPositionChanged.Clear();
    camera->MoveCamera(10, 0);
    camera->MoveCamera(12, 8);
    Frames(30);
    EXPECT_EQ(camera->CurrY(), 12);
    EXPECT_TRUE(heights.empty());
}
