// The game controller's order of calls, its states, pause and time scale.
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Time.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/PersonController.h"
#include "Game/RulesFixture.h"
#include "Game/StackController.h"

#include <gtest/gtest.h>

using namespace Vostrel::Skyrung::Game;

namespace {

// Records the controller's calls, and what the camera shows during a stack-up.
class RecordingLogic : public GameController::IGameLogic {
public:
    // Entries stand in the order the controller made the calls, so a test can compare the whole
    // list and catch a missing, extra or swapped call.
    std::vector<std::string> calls;
    // Null until Setup runs. OnStackUp reads through it, so the controller has to call Setup
    // before it passes on a stack-up.
    CameraController* camera = nullptr;
    float cameraYAtStackUp = -1;
    bool cameraMovingAtStackUp = false;
    // Two different values, so that a result with score and progress swapped does not compare
    // equal to {5, 12}.
    int64_t score = 5, progress = 12;

    void Setup(CameraController* c, StackController*, PersonController*) override {
        camera = c;
        calls.push_back("Setup");
    }
    void SetGameMenu(Vostrel::Skyrung::Game::Menus::IGamePanelContoller* m) override {
        // A null menu gets an entry of its own, so a test that expects "SetGameMenu" also proves
        // that a menu was passed.
        calls.push_back(m ? "SetGameMenu" : "SetGameMenu(none)");
    }
    void OnStartNewGame() override { calls.push_back("OnStartNewGame"); }
    void OnResetGame() override { calls.push_back("OnResetGame"); }
    void OnStackUp(Block*, bool precise) override {
        calls.push_back(precise ? "OnStackUp(precise)" : "OnStackUp");
        // The camera is sampled inside the call because the frames that follow move it on, and the
        // height at this moment could not be read afterwards.
        cameraYAtStackUp = camera->CurrY();
        cameraMovingAtStackUp = camera->Moving();
    }
    void OnPersonBroken() override { calls.push_back("OnPersonBroken"); }
    int64_t GetScore() override {
        // The getters leave entries too, which lets a test check that they are read after
        // OnPersonBroken and in which order.
        calls.push_back("GetScore");
        return score;
    }
    int64_t GetProgress() override {
        calls.push_back("GetProgress");
        return progress;
    }
    float GetCameraShift() override { return 0; }
};

class GameControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.Controller().SetGameLogic(&logic);
        // SetGameLogic has just put "Setup" and "OnResetGame" in the list. Without this clear,
        // each expected list below would have to begin with them.
        logic.calls.clear();
    }
    Testing::RulesFixture f;
    RecordingLogic logic;
};

} // namespace

TEST_F(GameControllerTest, SetGameLogicSetsUpAndResets) {
    // A second logic is needed here, as SetUp has already installed the fixture's own one and
    // emptied its list.
    RecordingLogic other;
    f.Controller().SetGameLogic(&other);
    EXPECT_EQ(other.calls, (std::vector<std::string>{"Setup", "OnResetGame"}));
    EXPECT_EQ(Engine::Time::TimeScale(), 1);
}

TEST_F(GameControllerTest, NoBlockComesBeforeTheFirstJumpAndTheFirstAboutOneSecondAfter) {
    f.Controller().StartNewGame();
    EXPECT_EQ(logic.calls, (std::vector<std::string>{"SetGameMenu", "OnStartNewGame"}));
    EXPECT_TRUE(f.Objects().person->Help()->ActiveSelf());   // the tap hint
    // A long wait without a jump: the stack has to stay inactive however many frames pass, since
    // the jump starts it and not a timer.
    f.Frames(180);
    EXPECT_FALSE(f.Objects().stack->Active());
    f.Objects().person->TryJump();
    f.Frames(1);
    EXPECT_TRUE(f.Objects().stack->Active());
    auto blocks = [&] { return f.Runtime().GetScene().FindComponents<Block>().size(); };
    size_t before = blocks();   // the block object the stack copies from
    // The jump's own frame and these 55 make 56 frames with no new block. After 10 more, 66 in
    // all, there must be exactly one, so it appears somewhere between the two.
    f.Frames(55);
    EXPECT_EQ(blocks(), before);
    f.Frames(10);
    EXPECT_EQ(blocks(), before + 1);
}

TEST_F(GameControllerTest, TheCameraIsOnlyGivenItsDestinationWhenTheLogicSeesTheStackUp) {
    f.Controller().StartNewGame();
    float before = f.Objects().camera->CurrY();
    auto& block = f.MakeBlock({0, 3});
    // The event is raised by hand, with no flight or landing, so only the controller's answer to
    // it is under test.
    f.Objects().stack->OnStackUp.Raise(&block, true);
    EXPECT_EQ(logic.calls.back(), "OnStackUp(precise)");
    // Together with the next check this fixes the order: the camera already has its destination
    // when the logic is called, but has not yet left its old height.
    EXPECT_FLOAT_EQ(logic.cameraYAtStackUp, before);
    EXPECT_TRUE(logic.cameraMovingAtStackUp);
    f.Frames(120);
    EXPECT_NEAR(f.Objects().camera->CurrY(), f.Objects().stack->GetBlockElevation(block), 1e-3);
}

TEST_F(GameControllerTest, ABreakStopsTheStackAndShowsTheResultScoreFirst) {
    f.Controller().StartNewGame();
    f.Objects().person->TryJump();
    f.Frames(1);
    // Drops the entries of the start of the game, so that the list below holds just what the break
    // causes.
    logic.calls.clear();
    f.Objects().person->OnBroke.Raise();
    EXPECT_FALSE(f.Objects().stack->Active());
    EXPECT_EQ(logic.calls, (std::vector<std::string>{"OnPersonBroken", "GetScore", "GetProgress"}));
    ASSERT_EQ(f.Results().size(), 1u);
    EXPECT_EQ(f.Results()[0], (std::pair<int64_t, int64_t>{5, 12}));
}

TEST_F(GameControllerTest, PauseSetsTheTimeScaleToZeroAndResumeBackToOne) {
    // Starting from 0.25 shows that resuming sets the scale to 1 and does not bring back the value
    // from before the pause.
    Engine::Time::SetTimeScale(0.25f);
    f.Controller().SetPaused(true);
    EXPECT_EQ(Engine::Time::TimeScale(), 0);
    EXPECT_TRUE(f.Objects().camera->Paused());
    EXPECT_TRUE(f.Objects().stack->Paused());
    EXPECT_TRUE(f.Objects().person->Paused());
    f.Controller().SetPaused(false);
    EXPECT_EQ(Engine::Time::TimeScale(), 1);
    EXPECT_FALSE(f.Objects().stack->Paused());
}

TEST_F(GameControllerTest, ResetRunsTheLogicFirstThenUnpauses) {
    // Paused first, so that the reset has a zero time scale and a paused state to undo.
    f.Controller().SetPaused(true);
    f.Controller().ResetGame();
    EXPECT_EQ(logic.calls, (std::vector<std::string>{"OnResetGame"}));
    EXPECT_EQ(Engine::Time::TimeScale(), 1);
    EXPECT_FALSE(f.Controller().Paused());
}
