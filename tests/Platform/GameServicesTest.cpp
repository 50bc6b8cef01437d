// The platform's game services as this build provides them: availability,
// sign-in, local leaderboards, achievement progress and the two screens, with
// answers one frame later; and the facade working through them.
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/Button.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteDataContainer.h"
#include "Library/Data/SqliteDatabase.h"
#include "Library/Data/SqliteManager.h"
#include "Platform/AchievementStore.h"
#include "Platform/GameServices.h"
#include "Platform/LeaderboardStore.h"
#include "Support/TempDir.h"
#include "Platform/StoredServices.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Vostrel::Mossgard::Library;
using Vostrel::Skyrung::Platform::AchievementStore;
using Vostrel::Skyrung::Platform::GameServices;
using Vostrel::Skyrung::Platform::GameServicesScreen;
using Vostrel::Skyrung::Platform::LeaderboardStore;
using Error = Common::IGameServicesPlugin::Error;

namespace {

// 1 May 2024, 00:00 UTC.
constexpr int64_t May1 = Engine::UnixEpochTicks + 1714521600LL * 10000000LL;
// A day in ticks of 100 ns: 86,400 seconds times 10,000,000.
constexpr int64_t Day = 864000000000LL;

// Records how a request was answered. The callbacks it hands out hold a pointer to this object, so
// it must stay at the same address until the answer has arrived. Counting the calls lets a test
// tell no answer, one answer and a repeated answer apart.
struct Result {
    int calls = 0;
    bool success = false;
    Error error;
    Common::IGameServicesPlugin::ResultCompletion Completion() {
        return [this](bool ok, const Error& e) {
            ++calls;
            success = ok;
            error = e;
        };
    }
    // A close carries no success flag, so success is derived from the error: none, or an empty
    // text, counts as a success.
    Common::IGameServicesPlugin::CloseCompletion Close() {
        return [this](const Error& e) {
            ++calls;
            success = !e || e->empty();
            error = e;
        };
    }
};

// Runs the services inside a real runtime over a temporary data folder. A test can stop and start
// the runtime as often as it needs. The folder stays the same, so a restart stands for a second
// run of the game with the first run's save.
class GameServicesTest : public ::testing::Test {
protected:
    // The variable is removed first, so that a value in the environment the tests run in cannot
    // switch the services off.
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        unsetenv(GameServices::AvailabilityVariable);
        Start();
        // The clock reads the member at every call, so a test moves time by assigning to now. It
        // stays installed across Stop and Start: the progress test restarts the runtime first and
        // still gets May1 as its unlock date.
        Engine::Time::SetUtcClock([this] { return now; });
    }
    // The runtime goes first, while the clock it may read is still there. The clock has to be
    // reset because it points into this fixture, which is destroyed after the test. The variable
    // is removed again for tests that set it.
    void TearDown() override {
        Stop();
        Engine::Time::SetUtcClock({});
        unsetenv(GameServices::AvailabilityVariable);
        Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
    }
    // The container object as the game builds it, over the data folder.
    void Start(std::filesystem::path catalog = Testing::SourceDir() / "assets/GameServices/GameServices.json",
               bool available = true) {
        Engine::RuntimeOptions options;
        // The same folder at every start is what carries sign-in state, scores and progress from
        // one run to the next.
        options.dataDir = dir.Path();
        rt = std::make_unique<Engine::Runtime>(options);
        rt->GetScene().Load([&](Engine::Scene& s) {
            auto& o = s.CreateObject("StaticContainer");
            auto stored = Vostrel::Skyrung::Platform::StoredServices<>::Add(o, catalog);
            platform = stored.platform;
            // Set while the scene is being built, so the first frame already runs with the setting
            // under test.
            platform->available = available;
            services = stored.helper;
            o.AddComponent<Common::StaticContainer>();
        });
        rt->Frame(1.0f / 60);
    }
    // Does nothing when the runtime is already gone, so TearDown may follow a test that stopped it
    // itself. The scene is cleared before the runtime is destroyed, so components are taken down
    // while the runtime still exists. After this, platform and services point to nothing usable
    // until the next Start.
    void Stop() {
        if (!rt) return;
        rt->GetScene().Clear();
        rt.reset();
    }
    void Frame() { rt->Frame(1.0f / 60); }
    // The shipped settings with three achievements of several steps, as a
    // platform may have them: 1000 coins of 4, heights 5000 and 10000 of 5 and 10.
    std::filesystem::path IncrementalSettings() {
        std::ifstream in(Testing::SourceDir() / "assets/GameServices/GameServices.json");
        auto settings = nlohmann::json::parse(in);
        // The shipped file is edited in memory by id and written to the temporary folder, so the
        // other achievements keep their totals and the source file is not touched.
        for (auto& a : settings["achievements"]) {
            if (a["id"] == "Achievement1000Coins") a["steps"] = 4;
            if (a["id"] == "AchievementHeight5000") a["steps"] = 5;
            if (a["id"] == "AchievementHeight10000") a["steps"] = 10;
        }
        auto file = dir / "incremental.json";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(file) << settings.dump(1);
        return file;
    }
    void StartIncremental() {
        Stop();
        Start(IncrementalSettings());
    }
    // The frame inside is needed because the sign-out takes effect with its answer. It also
    // delivers that answer while the local result still exists.
    void SignOut() {
        Result r;
        platform->SignOutLocalPlayer(r.Completion());
        Frame();
        ASSERT_TRUE(r.success);
    }

    Testing::TempDir dir;
    std::unique_ptr<Engine::Runtime> rt;
    GameServices* platform = nullptr;
    Common::ServicesHelper* services = nullptr;
    int64_t now = May1;
    Engine::LogCapture log;
};

} // namespace

// Four requests are made in one frame, and none may call back from inside the request itself. The
// two extra frames at the end would show an answer being delivered again: the total has to stay at
// 4.
TEST_F(GameServicesTest, AnswersArriveOnTheNextFrameAndOnlyOnce) {
    Result signIn, score, progress, signOut;
    platform->SignInLocalPlayer(signIn.Completion());
    platform->ReportScore("run", 5, score.Completion());
    platform->ReportProgress("Achievement10Floors", 100, progress.Completion());
    // Asked for last, but before the score and the progress are answered. Both still succeed,
    // since the player counts as signed in until the next frame.
    platform->SignOutLocalPlayer(signOut.Completion());
    EXPECT_EQ(signIn.calls + score.calls + progress.calls + signOut.calls, 0);
    EXPECT_TRUE(platform->IsLocalPlayerSignedIn());   // the sign-out lands with its answer
    Frame();
    EXPECT_EQ(signIn.calls, 1);
    EXPECT_EQ(score.calls, 1);
    EXPECT_EQ(progress.calls, 1);
    EXPECT_EQ(signOut.calls, 1);
    EXPECT_TRUE(signIn.success && score.success && progress.success && signOut.success);
    EXPECT_FALSE(platform->IsLocalPlayerSignedIn());
    Frame();
    Frame();
    EXPECT_EQ(signIn.calls + score.calls + progress.calls + signOut.calls, 4);
}

// Three runs over one data folder: signed in by default, signed out after the first restart, and
// signed in again after the second.
TEST_F(GameServicesTest, ThePlayerIsSignedInAtFirstAndASignOutIsKeptAcrossRunsUntilTheNextSignIn) {
    EXPECT_TRUE(platform->IsLocalPlayerSignedIn());
    SignOut();
    Stop();
    Start();
    EXPECT_FALSE(platform->IsLocalPlayerSignedIn());
    Result r;
    platform->SignInLocalPlayer(r.Completion());
    Frame();
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.error, std::nullopt);
    Stop();
    Start();
    EXPECT_TRUE(platform->IsLocalPlayerSignedIn());
}

TEST_F(GameServicesTest, TheSettingTurnsTheServicesOffAndEveryRequestIsRefusedAFrameLater) {
    Stop();
    Start(Testing::SourceDir() / "assets/GameServices/GameServices.json", false);
    EXPECT_FALSE(platform->IsAvailable());
    EXPECT_FALSE(services->Available());
    EXPECT_FALSE(platform->IsLocalPlayerSignedIn());
    // This achievement exists in the settings, yet with the services off it has no steps, just
    // like an unknown id.
    EXPECT_EQ(platform->GetStepsToComplete("AchievementHeight5000"), 0);
    // Sized up front, so the elements never move while the callbacks hold pointers to them.
    std::vector<Result> results(6);
    platform->SignInLocalPlayer(results[0].Completion());
    platform->SignOutLocalPlayer(results[1].Completion());
    platform->ReportScore("run", 1, results[2].Completion());
    platform->ReportProgress("Achievement10Floors", 100, results[3].Completion());
    platform->ShowAchievementsScreen(results[4].Close());
    platform->ShowLeaderboardScreen("", Common::LeaderboardTimeScope::AllTime, results[5].Close());
    // A refused request must not open a screen even for the one frame before its answer.
    EXPECT_EQ(platform->OpenScreen(), nullptr);
    Frame();
    for (auto& r : results) {
        EXPECT_EQ(r.calls, 1);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.error, "game services are not available on this device");
    }
    // And the facade sees no services: its handlers get false at once.
    bool got = true;
    services->ShowAchevs([&](bool ok) { got = ok; });
    EXPECT_FALSE(got);
}

// The parser is checked on its own first: it ignores case and returns nothing for a text it does
// not know. The rest sets the variable while the services run, which shows that availability is
// read again at each call and not fixed at the start.
TEST_F(GameServicesTest, TheEnvironmentVariableTurnsTheServicesOffAndAnUnknownValueIsLoggedOnceAndIgnored) {
    struct Case {
        const char* text;
        std::optional<bool> parsed;
    };
    const Case cases[] = {{"off", false}, {"OFF", false}, {"0", false}, {"false", false}, {"on", true},
                          {"1", true},    {"True", true}, {"", std::nullopt}, {"maybe", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(GameServices::ParseAvailability(c.text), c.parsed) << c.text;

    setenv(GameServices::AvailabilityVariable, "off", 1);
    EXPECT_FALSE(platform->IsAvailable());
    // Switching the facade off and on again must not bring the services back while the variable
    // says off.
    services->SetEnabled(false);
    services->SetEnabled(true);
    EXPECT_FALSE(services->Available());
    setenv(GameServices::AvailabilityVariable, "on", 1);
    EXPECT_TRUE(platform->IsAvailable());
    setenv(GameServices::AvailabilityVariable, "maybe", 1);
    EXPECT_TRUE(platform->IsAvailable());
    // The second call with the same unknown value is what proves that the message is logged once
    // and not at each call.
    EXPECT_TRUE(platform->IsAvailable());
    EXPECT_EQ(log.Count("SKYRUNG_GAME_SERVICES='maybe' is not understood (use on or off)", Engine::LogLevel::Error),
              1u);
}

// Three starts: a path that does not exist, no path and no asset folder, and no path with an asset
// folder. The first two must leave the services off and each log its own reason.
TEST_F(GameServicesTest, WithoutAReadableSettingsFileTheServicesAreUnavailableAndTheLogSaysWhy) {
    Stop();
    Start(dir / "missing.json");
    EXPECT_FALSE(platform->IsAvailable());
    EXPECT_TRUE(log.Contains("[GameServices] the services are unavailable: game services settings '", Engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("missing.json': the file cannot be read", Engine::LogLevel::Error));
    Stop();
    // Cleared so that the message of the first case cannot satisfy the check of the second.
    log.Clear();
    // The asset root is shared by the whole process, so it is remembered here and put back at the
    // end for the tests that follow.
    auto root = Engine::Assets::Root();
    Engine::Assets::SetRoot({});
    Start("");
    EXPECT_FALSE(platform->IsAvailable());
    EXPECT_TRUE(log.Contains("no game services settings file is set, and there is no asset folder", Engine::LogLevel::Error));
    // With no file set, the asset folder's settings are used.
    Stop();
    Engine::Assets::SetRoot(Testing::SourceDir() / "assets");
    Start("");
    EXPECT_TRUE(platform->IsAvailable());
    // A real total shows that the settings were read. The shipped file gives this achievement one
    // step, where the incremental settings give it ten.
    EXPECT_EQ(platform->GetStepsToComplete("AchievementHeight10000"), 1);
    Engine::Assets::SetRoot(root);
}

// The steps run in order against one save, so each builds on those before it. Run gets 12, then 8,
// then 20 on day 2, so its best must be 20 with the date of day 2. An accepted report is a success
// even when it does not beat the best.
TEST_F(GameServicesTest, ScoresKeepTheBestWithItsDateInTheSaveDatabase) {
    struct Step {
        const char* board;
        int64_t score;
        int day;
        bool success;
        const char* error;
    };
    const Step steps[] = {
        {"run", 12, 0, true, nullptr},
        {"run", 8, 1, true, nullptr},     // accepted, not a new best
        {"run", 20, 2, true, nullptr},
        {"story", 300, 3, true, nullptr},
        {"", 5, 4, false, "unknown leaderboard ''"},
        {"weekly", 5, 4, false, "unknown leaderboard 'weekly'"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.board);
        // The clock is set from the step's day and then moved on by a day between report and
        // answer. A date taken at the answer would come out one day late and fail the checks on
        // Best.
        now = May1 + s.day * Day;
        Result r;
        platform->ReportScore(s.board, s.score, r.Completion());
        now += Day;   // the date is that of the report, not of the answer
        Frame();
        EXPECT_EQ(r.success, s.success);
        // A null text in the table stands for no error at all, which is not the same as an empty
        // one.
        EXPECT_EQ(r.error, s.error ? Error(s.error) : std::nullopt);
    }
    EXPECT_EQ(platform->Leaderboards().Best("run"), (LeaderboardStore::Entry{20, May1 + 2 * Day}));
    EXPECT_EQ(platform->Leaderboards().Best("story"), (LeaderboardStore::Entry{300, May1 + 3 * Day}));
    EXPECT_EQ(platform->Leaderboards().Best("weekly"), std::nullopt);

    // A signed-out player's score is refused and not kept.
    SignOut();
    Result r;
    platform->ReportScore("run", 99, r.Completion());
    Frame();
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.error, "the player is not signed in");

    // The rows are in the save database file, beside the stored values.
    Stop();
    // Opened only after the runtime has stopped, so this reads what a finished run left in the
    // file through a connection of its own. Neither the refused boards nor the signed-out score of
    // 99 may appear.
    Data::SqliteDatabase db((dir / "save.db").string());
    std::vector<std::pair<std::string, int64_t>> rows;
    db.Query("SELECT \"LeaderboardId\", \"Score\" FROM \"GameServicesLeaderboard\" ORDER BY 1;", {},
             [&](const Data::SqlRow& row) { rows.emplace_back(*row.Text("LeaderboardId"), row.Int64("Score")); });
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, int64_t>>{{"run", 20}, {"story", 300}}));
}

// With a total of 5, 20 percent is 1 step, 60 percent is 3 and 100 percent is 5, which unlocks.
// With a total of 1, 50 percent gives 0 steps and no unlock. Progress is kept from row to row, so
// the order of the table matters.
TEST_F(GameServicesTest, ProgressBecomesStepsAndUnlocksAtTheTotal) {
    StartIncremental();
    EXPECT_EQ(platform->GetStepsToComplete("Achievement10Floors"), 1);
    EXPECT_EQ(platform->GetStepsToComplete("AchievementHeight5000"), 5);
    EXPECT_EQ(platform->GetStepsToComplete("Unknown"), 0);
    struct Step {
        const char* id;
        double percent;
        bool success;
        const char* error;
        AchievementStore::Progress after;
    };
    // NaN compares false with both ends of a range, so it is tested beside the values that are
    // plainly too low or too high.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Step steps[] = {
        {"AchievementHeight5000", 20, true, nullptr, {1, std::nullopt}},
        {"AchievementHeight5000", 20, true, nullptr, {1, std::nullopt}},   // the same share again: no more
        {"AchievementHeight5000", 60, true, nullptr, {3, std::nullopt}},
        {"AchievementHeight5000", 100, true, nullptr, {5, May1}},
        {"AchievementHeight10000", 100.0 / 3 * 3, true, nullptr, {10, May1}},
        {"Achievement10Floors", 50, true, nullptr, {0, std::nullopt}},
        {"Achievement10Floors", 100, true, nullptr, {1, May1}},
        {"Achievement5Coins", nan, false, "progress must be a percentage from 0 to 100", {0, std::nullopt}},
        {"Achievement5Coins", 100.5, false, "progress must be a percentage from 0 to 100", {0, std::nullopt}},
        {"Achievement5Coins", -1, false, "progress must be a percentage from 0 to 100", {0, std::nullopt}},
        {"Unknown", 100, false, "unknown achievement 'Unknown'", {0, std::nullopt}},
    };
    // The stored progress is checked after refused reports too, which must leave it at 0 with no
    // unlock date.
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.id) + " " + std::to_string(s.percent));
        Result r;
        platform->ReportProgress(s.id, s.percent, r.Completion());
        Frame();
        EXPECT_EQ(r.success, s.success);
        EXPECT_EQ(r.error, s.error ? Error(s.error) : std::nullopt);
        EXPECT_EQ(platform->Achievements().Get(s.id), s.after);
    }
    SignOut();
    Result r;
    platform->ReportProgress("Achievement5Coins", 100, r.Completion());
    Frame();
    EXPECT_EQ(r.error, "the player is not signed in");
}

// The facade keeps its own mark in the stored data and sets it only after the platform has
// answered and the achievement is complete. One of the two here has a single step and is marked a
// frame later. The other has five, so one report takes it to 1 of 5 and its mark stays 0.
TEST_F(GameServicesTest, TheFacadeMarksAnAchievementOnceThePlatformHasUnlockedIt) {
    StartIncremental();
    auto* data = Common::StaticContainer::DataHelper();
    services->SendAchiev("Achievement10Floors");
    services->SendAchiev("AchievementHeight5000");
    // Still 0 here, since the mark waits for the platform's answer in the next frame.
    EXPECT_EQ(data->GetLong("Achievement10Floors"), 0);
    Frame();
    EXPECT_EQ(data->GetLong("Achievement10Floors"), 1);
    EXPECT_EQ(data->GetLong("AchievementHeight5000"), 0);
    EXPECT_EQ(platform->Achievements().Get("AchievementHeight5000"), (AchievementStore::Progress{1, std::nullopt}));
    EXPECT_TRUE(log.Contains("[ServicesHelper] SendUpAchiev : id='AchievementHeight5000'; v=1; sv=1; sc=5"));
    // Both reports succeed, although only one of them unlocks anything.
    EXPECT_EQ(log.Count("[ServicesHelper] SendAchiev: success='True'; error=''"), 2u);

    // A score through the facade, and the sign-in path of a screen.
    services->SendScore("run", 17);
    Frame();
    EXPECT_TRUE(log.Contains("[ServiceHelper] SendCoins : success='True'; error=''"));
    EXPECT_EQ(platform->Leaderboards().Best("run")->score, 17);
    // From here the player is signed out, so the facade has to sign in before it can show
    // anything. The first frame brings the sign-in answer and opens the screen, and the frame
    // after the click brings the close to the handler.
    SignOut();
    int shown = 0;
    // Adding the flag counts only the calls that report success, so the final 1 means one call
    // with true.
    services->ShowLeaderbord("", [&](bool ok) { shown += ok; });
    EXPECT_EQ(platform->OpenScreen(), nullptr);   // signing in first
    Frame();
    ASSERT_NE(platform->OpenScreen(), nullptr);
    EXPECT_TRUE(log.Contains("[ServiceHelper] SignInServices : success='True'; error=''"));
    platform->OpenScreen()->CloseButton()->Click();
    EXPECT_EQ(shown, 0);
    Frame();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(log.Contains("[ServiceHelper] ShowLeaderbord : error=''"));
}

TEST_F(GameServicesTest, TheLeaderboardScreenShowsTheBestScoresAndReportsItsCloseAFrameLater) {
    Result r;
    platform->ReportScore("story", 340, r.Completion());
    Frame();

    Result all;
    platform->ShowLeaderboardScreen("", Common::LeaderboardTimeScope::AllTime, all.Close());
    auto* screen = platform->OpenScreen();
    ASSERT_NE(screen, nullptr);
    // The first argument names no single board, so the screen covers both and takes a general
    // title. Further down, asking for story alone gives that board's name as the title and a
    // single row.
    EXPECT_EQ(screen->Title(), "Leaderboards");
    EXPECT_EQ(screen->Summary(), "All time");
    // A page a board, headed by its name: its best runs with their places and dates, or that there are none.
    EXPECT_EQ(screen->Rows(), (std::vector<GameServicesScreen::Row>{{"No score yet", "", "", false, 0},
                                                                    {"340", "2024-05-01", "", false, 1}}));
    EXPECT_EQ(screen->PageCount(), 2);
    EXPECT_EQ(screen->Heading(), "Best runs");
    EXPECT_TRUE(screen->NextButton()->Object().ActiveSelf());
    EXPECT_FALSE(screen->PreviousButton()->Interactable());
    // The heading follows the page: the first board's name, then the second's.
    screen->NextButton()->Click();
    EXPECT_EQ(screen->Heading(), "Highest climbs");

    // Only one screen at a time.
    Result second;
    // Asked for while the first screen is open, so it is refused, and that answer arrives in the
    // same frame as the first screen's close.
    platform->ShowAchievementsScreen(second.Close());
    screen->CloseButton()->Click();
    // The screen can still be read here: a close takes effect at once for OpenScreen, but the
    // object is gone only after the next frame. The pointer must not be used past that point.
    EXPECT_TRUE(screen->Closed());
    EXPECT_EQ(platform->OpenScreen(), nullptr);
    EXPECT_EQ(all.calls, 0);
    Frame();
    EXPECT_EQ(all.calls, 1);
    EXPECT_TRUE(all.success);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.error, "another game services screen is open");
    EXPECT_EQ(rt->GetScene().FindObject("GameServicesScreen"), nullptr);

    Result one;
    platform->ShowLeaderboardScreen("story", Common::LeaderboardTimeScope::AllTime, one.Close());
    ASSERT_NE(platform->OpenScreen(), nullptr);
    EXPECT_EQ(platform->OpenScreen()->Title(), "Highest climbs");
    EXPECT_EQ(platform->OpenScreen()->Rows().size(), 1u);
    platform->OpenScreen()->Close();
    Frame();
    EXPECT_TRUE(one.success);

    Result unknown;
    platform->ShowLeaderboardScreen("weekly", Common::LeaderboardTimeScope::AllTime, unknown.Close());
    EXPECT_EQ(platform->OpenScreen(), nullptr);
    Frame();
    EXPECT_EQ(unknown.error, "unknown leaderboard 'weekly'");

    SignOut();
    Result signedOut;
    platform->ShowLeaderboardScreen("", Common::LeaderboardTimeScope::AllTime, signedOut.Close());
    Frame();
    EXPECT_EQ(signedOut.error, "the player is not signed in");
}

// Fifty rows at seven a page make eight pages, numbered 0 to 7, and the last holds the one row
// left over. The buttons are disabled at the two ends, and a page number beyond the last is
// brought back to it.
TEST_F(GameServicesTest, TheAchievementsScreenPagesThroughEveryAchievementWithItsProgress) {
    StartIncremental();
    Result a, b;
    platform->ReportProgress("Achievement25Floors", 100, a.Completion());
    platform->ReportProgress("Achievement1000Coins", 50, b.Completion());
    Frame();

    Result closed;
    platform->ShowAchievementsScreen(closed.Close());
    auto* screen = platform->OpenScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Title(), "Achievements");
    // Only the achievement reported at 100 percent counts. The other is at 50 percent of 4 steps,
    // so it has 2 and stays locked.
    EXPECT_EQ(screen->Summary(), "1 of 50 unlocked");
    ASSERT_EQ(screen->Rows().size(), 50u);
    // Without texts of a language the catalogue's titles are shown; locked ones greyed.
    EXPECT_EQ(screen->Rows()[0], (GameServicesScreen::Row{"Score more than 10 in one run", "Locked", "", true, 0}));
    EXPECT_EQ(screen->Rows()[1].detail, "2024-05-01");
    // The unlocked row stands second, after a locked one, so unlocking does not move a row to the
    // front.
    EXPECT_FALSE(screen->Rows()[1].locked);
    EXPECT_EQ(screen->PageCount(), 8);
    EXPECT_EQ(screen->VisibleRows().size(), 7u);
    EXPECT_FALSE(screen->PreviousButton()->Interactable());
    // Seven clicks lead from page 0 to page 7, the last.
    for (int i = 0; i < 7; ++i) screen->NextButton()->Click();
    EXPECT_EQ(screen->Page(), 7);
    EXPECT_FALSE(screen->NextButton()->Interactable());
    auto last = screen->VisibleRows();
    auto coins = std::find_if(last.begin(), last.end(), [](auto& r) { return r.title == "More than 1000 coins"; });
    EXPECT_EQ(coins, last.end());   // on an earlier page
    // Page 5 covers the rows with index 35 to 41.
    screen->ShowPage(5);
    auto page = screen->VisibleRows();
    coins = std::find_if(page.begin(), page.end(), [](auto& r) { return r.title == "More than 1000 coins"; });
    ASSERT_NE(coins, page.end());
    EXPECT_EQ(coins->detail, "2 / 4 steps");
    screen->ShowPage(99);
    EXPECT_EQ(screen->Page(), 7);

    // A scene load removes the overlay, which reports its close too.
    rt->GetScene().Load([](Engine::Scene&) {});
    EXPECT_EQ(platform->OpenScreen(), nullptr);
    Frame();
    EXPECT_EQ(closed.calls, 1);
    EXPECT_TRUE(closed.success);
}

// Ticks count from the first day of year 1, as the last case shows. The last tick of a day still
// belongs to that day, and one tick before the Unix epoch falls on the day before, so the division
// into days has to round down there as well.
TEST_F(GameServicesTest, DatesAreWrittenAsUtcDays) {
    EXPECT_EQ(GameServices::FormatDate(May1), "2024-05-01");
    EXPECT_EQ(GameServices::FormatDate(May1 + Day - 1), "2024-05-01");
    EXPECT_EQ(GameServices::FormatDate(Engine::UnixEpochTicks), "1970-01-01");
    EXPECT_EQ(GameServices::FormatDate(Engine::UnixEpochTicks - 1), "1969-12-31");
    EXPECT_EQ(GameServices::FormatDate(0), "0001-01-01");
}

// Follows a score through three states: written, waiting while the database refuses writes, and
// written after it accepts them again. The stores answer with the new values all along, while the
// file lags behind at 5 until the rows go through.
TEST_F(GameServicesTest, ScoresAndProgressGoThroughTheDataWriterAndWaitWhileNothingCanBeWritten) {
    auto* data = rt->GetScene().FindComponent<Data::DataHelper>();
    ASSERT_NE(data->Container(), nullptr);
    auto& db = *data->Container()->Database();
    Result first;
    platform->ReportScore("run", 5, first.Completion());
    Frame();
    ASSERT_TRUE(first.success);
    // Gets the first score into the file before writes are blocked. The check that the file still
    // holds 5 depends on it.
    data->Container()->OnPause();
    // Nothing can be written now: the reports still succeed (the platform has them)
    // and their rows wait in the data writer, not on the main thread.
    db.Execute("PRAGMA query_only = ON;");
    Result score, progress;
    platform->ReportScore("run", 12, score.Completion());
    platform->ReportProgress("Achievement10Floors", 100, progress.Completion());
    Frame();
    EXPECT_TRUE(score.success);
    EXPECT_TRUE(progress.success);
    EXPECT_EQ(platform->Leaderboards().Best("run")->score, 12);
    // Makes the writer try the waiting rows now. They fail and are kept, not dropped, which the
    // count below confirms.
    data->Container()->OnPause();
    EXPECT_TRUE(data->WritesFailing());
    // The best, the two places of the ten it moved (12 first, 5 second) and the progress.
    EXPECT_EQ(data->Container()->KeptCount(), 4u);
    EXPECT_EQ(platform->Leaderboards().Top("run"),
              (std::vector<LeaderboardStore::Entry>{{12, platform->Leaderboards().Best("run")->date},
                                                   {5, platform->Leaderboards().Top("run")[1].date}}));
    // Opens its own connection at each call, so it sees what is in the file and not what the store
    // remembers. It returns -1 when there is no row for the board.
    auto storedScore = [&] {
        int64_t best = -1;
        Data::SqliteDatabase look((dir / "save.db").string());
        look.Query("SELECT Score FROM GameServicesLeaderboard WHERE LeaderboardId = 'run';", {},
                   [&](const Data::SqlRow& r) { best = r.Int64("Score"); });
        return best;
    };
    EXPECT_EQ(storedScore(), 5);
    db.Execute("PRAGMA query_only = OFF;");
    // The same call as before now succeeds, and the kept rows reach the file without the game
    // reporting them again.
    data->Container()->OnPause();
    EXPECT_FALSE(data->WritesFailing());
    EXPECT_EQ(storedScore(), 12);
    Stop();
    Start();
    // The progress waited in the same queue, so finding it after a restart shows that it was
    // written too.
    EXPECT_TRUE(platform->Achievements().Get("Achievement10Floors").unlocked.has_value());
}

TEST_F(GameServicesTest, ALockedAchievementShowsHowFarTheGamesFigureHasComeAndAnUnlockIsAnnouncedOnce) {
    // Supplies the game's current figures by name. A high score of 7 gives 7 / 10 and 7 / 200 on
    // two achievements with different goals, while a figure without a value leaves the plain word
    // Locked.
    platform->figures = [](const std::string& figure) -> std::optional<int64_t> {
        if (figure == "highscore") return 7;
        if (figure == "coins") return 999999;   // shown as at most the goal
        return std::nullopt;                    // a figure the game does not have
    };
    std::vector<std::string> announced;
    auto connection = platform->OnAchievementUnlocked.Add([&](const std::string& id) { announced.push_back(id); });
    Result a, again;
    platform->ReportProgress("AchievementHell", 100, a.Completion());
    Frame();
    // The repeat is made in a later frame, after the first unlock has been stored, and must not be
    // announced again.
    platform->ReportProgress("AchievementHell", 100, again.Completion());
    Frame();
    EXPECT_EQ(announced, std::vector<std::string>{"AchievementHell"});
    EXPECT_EQ(platform->AchievementName("AchievementHell"), "Reach Hell");
    // An id that the catalogue does not know comes back unchanged as its own name.
    EXPECT_EQ(platform->AchievementName("Nope"), "Nope");

    Result closed;
    platform->ShowAchievementsScreen(closed.Close());
    ASSERT_NE(platform->OpenScreen(), nullptr);
    auto rows = platform->OpenScreen()->Rows();
    auto find = [&](const std::string& title) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r.title == title; });
        // A title that is not found gives a placeholder row, so the check fails with a readable
        // value and the end of the list is never dereferenced.
        return it == rows.end() ? GameServicesScreen::Row{"<none>"} : *it;
    };
    EXPECT_EQ(find("Score more than 10 in one run").detail, "7 / 10");
    EXPECT_EQ(find("Score more than 200 in one run").detail, "7 / 200");
    EXPECT_EQ(find("More than 5 coins").detail, "5 / 5");
    // Reaching the goal by figure does not unlock anything: 999999 coins show as 5 / 5, yet the
    // row stays locked because no progress was reported for it.
    EXPECT_TRUE(find("More than 5 coins").locked);
    EXPECT_EQ(find("A tower higher than 50 floors").detail, "Locked");
    EXPECT_FALSE(find("Reach Hell").locked);
}
