// The game's container posts both records when the player signs in.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Game/GameStats.h"
#include "Game/SkyrungStaticContainer.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteManager.h"
#include "Platform/GameServices.h"
#include "Platform/LeaderboardStore.h"
#include "Support/TempDir.h"
#include "Platform/StoredServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Vostrel::Mossgard::Library;
using Vostrel::Skyrung::Game::GameStats;
using Vostrel::Skyrung::Game::SkyrungStaticContainer;
using Vostrel::Skyrung::Platform::GameServices;
using Scores = std::vector<std::pair<std::string, int64_t>>;

namespace {

// The platform's services, noting every score asked to be reported.
class NotingServices : public Engine::Cloneable<NotingServices, GameServices> {
public:
    // Kept in call order with duplicates, and not emptied during a test, so a later expectation
    // lists the earlier reports again.
    Scores reported;
    // The score is noted before the base class handles it, so a test sees the request as soon as
    // it is made. Passing it on is still needed: the leaderboards read by the tests are filled by
    // the base class.
    void ReportScore(const std::string& id, int64_t score, ResultCompletion completion) override {
        reported.emplace_back(id, score);
        GameServices::ReportScore(id, score, std::move(completion));
    }
};

class SkyrungStaticContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        Engine::RuntimeOptions options;
        options.dataDir = dir.Path();
        rt = std::make_unique<Engine::Runtime>(options);
        rt->GetScene().Load([&](Engine::Scene& s) {
            auto& o = s.CreateObject("StaticContainer");
            auto stored = Vostrel::Skyrung::Platform::StoredServices<NotingServices>::Add(
                o, Testing::SourceDir() / "assets/GameServices/GameServices.json");
            platform = stored.platform;
            services = stored.helper;
            container = &o.AddComponent<SkyrungStaticContainer>();
        });
        // The records are written after this first frame. When SetUp ends the player is signed in,
        // nothing has been reported, and the records stand at 25 and 40, the figures the tests
        // expect.
        rt->Frame(1.0f / 60);
        GameStats::SetHightcoreIfNeeded(25);
        GameStats::SetHighestStackIfNeeded(40);
    }
    void TearDown() override {
        // The scene is emptied while its runtime still exists; from here on the three raw pointers
        // below must not be used.
        rt->GetScene().Clear();
        rt.reset();
        Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
    }

    // Declared before the runtime, so that it is destroyed after it: the runtime keeps its data in
    // this folder.
    Testing::TempDir dir;
    std::unique_ptr<Engine::Runtime> rt;
    NotingServices* platform = nullptr;
    Common::ServicesHelper* services = nullptr;
    SkyrungStaticContainer* container = nullptr;
};

} // namespace

TEST_F(SkyrungStaticContainerTest, ItIsTheContainerAndRegistersTheServices) {
    EXPECT_EQ(Common::StaticContainer::Instance(), container);
    EXPECT_EQ(Common::StaticContainer::ServicesHelper(), services);
}

TEST_F(SkyrungStaticContainerTest, SigningInWhileSignedInSendsTheRunThenTheStoryRecordEachTime) {
    ASSERT_TRUE(services->IsSignedInServices());
    services->SignInServices([](bool) {});
    // No frame is needed here: for a player already signed in, both reports have gone out by the
    // time the call returns.
    EXPECT_EQ(platform->reported, (Scores{{"run", 25}, {"story", 40}}));
    services->SignInServices([](bool) {});
    EXPECT_EQ(platform->reported, (Scores{{"run", 25}, {"story", 40}, {"run", 25}, {"story", 40}}));
    rt->Frame(1.0f / 60);
    EXPECT_EQ(platform->Leaderboards().Best("run")->score, 25);
    EXPECT_EQ(platform->Leaderboards().Best("story")->score, 40);
}

TEST_F(SkyrungStaticContainerTest, SigningOutSendsNothingAndSigningBackInSendsBothOnceThePlatformAnswers) {
    services->SignOutServices([](bool) {});
    rt->Frame(1.0f / 60);
    services->SignOutServices([](bool) {});   // already signed out: the event is raised again
    EXPECT_TRUE(platform->reported.empty());

    // 31 beats the stored 25 and replaces it. The report further down carries 31, so the record is
    // read when the sign-in succeeds and not remembered from before; the stack record stays 40.
    GameStats::SetHightcoreIfNeeded(31);
    services->SignInServices([](bool) {});
    // Unlike a sign-in while signed in, this one is answered only in the next frame, so nothing
    // may be sent yet.
    EXPECT_TRUE(platform->reported.empty());
    rt->Frame(1.0f / 60);
    EXPECT_EQ(platform->reported, (Scores{{"run", 31}, {"story", 40}}));
}

TEST_F(SkyrungStaticContainerTest, SigningOutOnAScreenAndOpeningItAgainSignsInAndSendsBoth) {
    bool shown = false;
    services->ShowLeaderbord("", [&](bool ok) { shown = ok; });
    ASSERT_NE(platform->OpenScreen(), nullptr);
    platform->OpenScreen()->SignOutButton()->Click();
    rt->Frame(1.0f / 60);
    // The callback gets true although the player left the screen by signing out; the sign-out
    // itself sends no score.
    EXPECT_TRUE(shown);
    EXPECT_FALSE(services->IsSignedInServices());
    EXPECT_TRUE(platform->reported.empty());

    services->ShowLeaderbord("", [](bool) {});
    rt->Frame(1.0f / 60);   // the platform signs the player in
    // The one frame covers the whole chain: the sign-in is answered, both records go out, and the
    // screen asked for is opened.
    EXPECT_EQ(platform->reported, (Scores{{"run", 25}, {"story", 40}}));
    EXPECT_NE(platform->OpenScreen(), nullptr);
}
