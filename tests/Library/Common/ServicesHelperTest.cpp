// The game-services facade over a scripted plug-in: what it asks the platform,
// what it does with the answers, its log lines and its achievement markers.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Library/Common/IGameServicesPlugin.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteManager.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Vostrel::Mossgard::Library;
using Common::IGameServicesPlugin;
using Common::ServicesHelper;

namespace {

// The platform's side, answered by the test: every request is recorded and
// its completion kept until the test answers it.
class ScriptedPlugin : public Engine::Cloneable<ScriptedPlugin>, public IGameServicesPlugin {
public:
    // Read by the facade when it is enabled, so a later change shows only after the facade is
    // switched off and on again.
    bool available = true;
    // Answering a sign-in or sign-out does not change this flag. A test whose facade will ask
    // again must set it before giving the answer.
    bool signedIn = false;
    // Steps by achievement id; an id with no entry counts as one step.
    std::map<std::string, int32_t> steps;

    std::vector<std::string> calls;
    // Completions are kept in the order of the requests, so index 0 answers the oldest one since
    // the list was last cleared. An answer is given by calling the stored completion.
    std::vector<ResultCompletion> signIns, signOuts;
    std::vector<CloseCompletion> screens;
    std::vector<std::string> screenIds;   // "" for a leaderboard screen without id; "<achievements>" otherwise
    std::vector<std::pair<std::string, int64_t>> scores;
    std::vector<ResultCompletion> scoreAnswers;
    std::vector<std::pair<std::string, double>> progress;
    // Runs parallel to progress: the same index means the same report, so a test that clears one
    // list clears the other too.
    std::vector<ResultCompletion> progressAnswers;

    bool IsAvailable() override { calls.push_back("IsAvailable"); return available; }
    bool IsLocalPlayerSignedIn() override { return signedIn; }
    void SignInLocalPlayer(ResultCompletion c) override {
        calls.push_back("SignIn");
        signIns.push_back(std::move(c));
    }
    void SignOutLocalPlayer(ResultCompletion c) override {
        calls.push_back("SignOut");
        signOuts.push_back(std::move(c));
    }
    void ShowAchievementsScreen(CloseCompletion c) override {
        calls.push_back("ShowAchievements");
        screenIds.push_back("<achievements>");
        screens.push_back(std::move(c));
    }
    void ShowLeaderboardScreen(const std::string& id, Common::LeaderboardTimeScope scope, CloseCompletion c) override {
        calls.push_back("ShowLeaderboard");
        // Checking the scope here covers each leaderboard request, so the tests themselves compare
        // only ids.
        EXPECT_EQ(scope, Common::LeaderboardTimeScope::AllTime);
        screenIds.push_back(id);
        screens.push_back(std::move(c));
    }
    void ReportScore(const std::string& id, int64_t score, ResultCompletion c) override {
        calls.push_back("ReportScore");
        scores.emplace_back(id, score);
        scoreAnswers.push_back(std::move(c));
    }
    int32_t GetStepsToComplete(const std::string& id) override {
        // Uses find rather than the index operator, which would add a zero entry for an unknown id
        // and so change the default from 1 to 0.
        auto it = steps.find(id);
        return it == steps.end() ? 1 : it->second;
    }
    void ReportProgress(const std::string& id, double percent, ResultCompletion c) override {
        calls.push_back("ReportProgress");
        progress.emplace_back(id, percent);
        progressAnswers.push_back(std::move(c));
    }
    // The platform's calls other than the questions it answers at once.
    size_t Requests() const {
        size_t n = 0;
        // The comparison adds 0 or 1: the calls IsAvailable, SignIn, ReportScore give 2. Sign-in
        // queries and step counts are not recorded, so they do not count either.
        for (auto& c : calls) n += c != "IsAvailable";
        return n;
    }
};

// What a caller's handler and the sign-in event saw, in order.
struct Seen {
    // Handler results and sign-in events share one list, so a test can check which of them came
    // first.
    std::vector<std::string> events;
    ServicesHelper::OperationCompletedHandler Handler() {
        // The handler keeps a pointer to this object, so the Seen must outlive any completion that
        // may still call it.
        return [this](bool ok) { events.push_back(ok ? "handler(true)" : "handler(false)"); };
    }
    void Watch(ServicesHelper& s) {
        // The subscription has to last beyond this call, and it too points back to this object.
        // Each facade needs its own Watch, since the event belongs to the facade.
        s.OnSignInChanged.Add([this](bool in) { events.push_back(in ? "signed(true)" : "signed(false)"); }).Release();
    }
};

class ServicesHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        Engine::RuntimeOptions options;
        options.dataDir = dir.Path();
        rt = std::make_unique<Engine::Runtime>(options);
        Build(true);
    }
    void TearDown() override {
        // The scene is emptied while the runtime still exists. The runtime then goes before the
        // temporary directory, which is a member and is destroyed only after TearDown.
        rt->GetScene().Clear();
        rt.reset();
        Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
    }
    // The container object as the game builds it; `available` is what the platform will say.
    // A container kept from an earlier build goes first: a second one would remove itself.
    void Build(bool available) {
        rt->GetScene().Clear();
        rt->GetScene().Load([&](Engine::Scene& s) {
            auto& o = s.CreateObject("StaticContainer");
            o.AddComponent<Data::SqliteManager>();
            o.AddComponent<Data::DataHelper>();
            plugin = &o.AddComponent<ScriptedPlugin>();
            // Set before the facade is added, so the platform's answer is in place whenever the
            // facade is enabled and asks for it.
            plugin->available = available;
            services = &o.AddComponent<ServicesHelper>();
            // The plug-in is linked only after the facade has been added, yet the first test finds
            // the services available after a load. Availability must therefore be asked later than
            // this line.
            services->plugin = plugin;
            o.AddComponent<Common::StaticContainer>();
        });
        // Load has run the callback by now, so services points to the new facade. The former
        // subscription went with the former facade, hence a new one for each build.
        seen.Watch(*services);
    }
    // Goes through the container's static accessor and dereferences the result unchecked, so it
    // needs a container that has registered its DataHelper.
    Data::DataHelper& Data() { return *Common::StaticContainer::DataHelper(); }
    // Keeps only the lines that start with the given prefix. It is cut short on purpose of
    // matching both tags in use, [ServiceHelper] and [ServicesHelper]; lines from other parts of
    // the engine are left out.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (auto& l : log.Lines())
            if (l.text.rfind("[Servic", 0) == 0) out.push_back(l.text);
        return out;
    }

    // Declared before the runtime, so it is destroyed after it.
    Testing::TempDir dir;
    std::unique_ptr<Engine::Runtime> rt;
    // This pointer and the next are borrowed: the components belong to the scene. Build replaces
    // both, so a copy taken before a rebuild must not be used after it.
    ScriptedPlugin* plugin = nullptr;
    ServicesHelper* services = nullptr;
    Seen seen;
    Engine::LogCapture log;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(ServicesHelperTest, AvailabilityIsAskedAtEachEnablingAndIsFalseWithoutAPlugin) {
    EXPECT_TRUE(services->Available());
    plugin->available = false;
    EXPECT_TRUE(services->Available());   // not asked again until enabled again
    services->SetEnabled(false);
    services->SetEnabled(true);
    EXPECT_FALSE(services->Available());

    services->plugin = nullptr;
    // The flag is set back to true so that the false below can come only from the missing plug-in.
    plugin->available = true;
    services->SetEnabled(false);
    services->SetEnabled(true);
    EXPECT_FALSE(services->Available());
    EXPECT_FALSE(services->IsSignedInServices());

    ServicesHelper detached;
    EXPECT_FALSE(detached.Available());   // false before the first enabling
}

TEST_F(ServicesHelperTest, WithoutServicesEveryHandlerGetsFalseAtOnceAndNothingIsAskedOrLogged) {
    Build(false);
    // With a signed-in player, the refusals below can be due only to the unavailable services.
    plugin->signedIn = true;
    services->SignInServices(seen.Handler());
    services->SignOutServices(seen.Handler());
    services->ShowAchevs(seen.Handler());
    services->ShowLeaderbord("run", seen.Handler());
    services->SendScore("run", 5);
    services->SendAchiev("A");
    // The frame gives any work put off until later a chance to show up before the checks.
    rt->Frame(1.0f / 60);
    // Four of the six calls take a handler, hence four entries. No signed event is among them, so
    // the sign-in event is not raised here.
    EXPECT_EQ(seen.events, Strings(4, "handler(false)"));
    EXPECT_EQ(plugin->Requests(), 0u);
    EXPECT_FALSE(services->IsSignedInServices());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ServicesHelperTest, SignInWhileSignedInRaisesTheEventAndSucceedsWithoutAskingThePlatform) {
    plugin->signedIn = true;
    services->SignInServices(seen.Handler());
    // The event comes before the handler, so code listening to the event has already reacted when
    // the caller hears of the success.
    EXPECT_EQ(seen.events, (Strings{"signed(true)", "handler(true)"}));
    EXPECT_TRUE(plugin->signIns.empty());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ServicesHelperTest, SignOutWhileSignedOutRaisesTheEventAndSucceedsOnceWithoutAskingThePlatform) {
    services->SignOutServices(seen.Handler());
    EXPECT_EQ(seen.events, (Strings{"signed(false)", "handler(true)"}));
    EXPECT_TRUE(plugin->signOuts.empty());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ServicesHelperTest, TheSignInAndSignOutAnswersRaiseTheEventOnlyOnSuccessThenCallTheHandlerThenLog) {
    struct Case {
        bool signOut, success;
        std::optional<std::string> error;
        Strings events;
        std::string line;
    };
    // A success with no error and one with an empty error must give the same log line, error=''.
    // The failures raise no signed event and pass false to the handler.
    const Case cases[] = {
        {false, true, std::nullopt, {"signed(true)", "handler(true)"},
         "[ServiceHelper] SignInServices : success='True'; error=''"},
        {false, false, "cancelled", {"handler(false)"},
         "[ServiceHelper] SignInServices : success='False'; error='cancelled'"},
        {false, true, "", {"signed(true)", "handler(true)"},
         "[ServiceHelper] SignInServices : success='True'; error=''"},
        {true, true, std::nullopt, {"signed(false)", "handler(true)"},
         "[ServiceHelper] SignOutServices : success='True'; error=''"},
        {true, false, "offline", {"handler(false)"},
         "[ServiceHelper] SignOutServices : success='False'; error='offline'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        seen.events.clear();
        log.Clear();
        // The facade asks the platform only when the state would change, so a sign-out case starts
        // signed in and a sign-in case starts signed out. Otherwise the pending list would stay
        // empty.
        plugin->signedIn = c.signOut;
        plugin->signIns.clear();
        plugin->signOuts.clear();
        // The log line comes after the handler: the handler sees no line yet.
        auto handler = [&](bool ok) {
            // This runs inside the answer, which is what proves the order: the line is absent here
            // and present once the answer returns.
            EXPECT_TRUE(Lines().empty());
            seen.Handler()(ok);
        };
        if (c.signOut)
            services->SignOutServices(handler);
        else
            services->SignInServices(handler);
        EXPECT_TRUE(seen.events.empty());   // nothing until the platform answers
        auto& pending = c.signOut ? plugin->signOuts : plugin->signIns;
        ASSERT_EQ(pending.size(), 1u);
        pending[0](c.success, c.error);
        EXPECT_EQ(seen.events, c.events);
        EXPECT_EQ(Lines(), Strings{c.line});
    }
}

TEST_F(ServicesHelperTest, TheScreensOfASignedInPlayerAreShownAndReportTheirCloseWithItsError) {
    struct Case {
        bool leaderboard;
        std::optional<std::string> error;
        const char* outcome;
        std::string line;
    };
    // A screen reports no success flag, only an error. No error and an empty one both count as
    // success; a text such as 'no screen' gives handler(false).
    const Case cases[] = {
        {false, std::nullopt, "handler(true)", "[ServiceHelper] ShowAchevs : error=''"},
        {false, "", "handler(true)", "[ServiceHelper] ShowAchevs : error=''"},
        {false, "no screen", "handler(false)", "[ServiceHelper] ShowAchevs : error='no screen'"},
        {true, std::nullopt, "handler(true)", "[ServiceHelper] ShowLeaderbord : error=''"},
        {true, "unknown", "handler(false)", "[ServiceHelper] ShowLeaderbord : error='unknown'"},
    };
    plugin->signedIn = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        seen.events.clear();
        log.Clear();
        plugin->screens.clear();
        plugin->screenIds.clear();
        if (c.leaderboard)
            services->ShowLeaderbord("story", seen.Handler());
        else
            services->ShowAchevs(seen.Handler());
        ASSERT_EQ(plugin->screens.size(), 1u);
        EXPECT_EQ(plugin->screenIds[0], c.leaderboard ? "story" : "<achievements>");
        // Showing the screen is not yet a result: the handler waits for the close.
        EXPECT_TRUE(seen.events.empty());
        plugin->screens[0](c.error);
        EXPECT_EQ(seen.events, Strings{c.outcome});
        EXPECT_EQ(Lines(), Strings{c.line});
    }
    EXPECT_TRUE(plugin->signIns.empty());
}

TEST_F(ServicesHelperTest, AnEmptyLeaderboardIdIsPassedOnUnchanged) {
    plugin->signedIn = true;
    services->ShowLeaderbord("", seen.Handler());
    ASSERT_EQ(plugin->screenIds, Strings{""});
}

TEST_F(ServicesHelperTest, AScreenForASignedOutPlayerSignsInFirstThenStartsOverOrFails) {
    for (bool leaderboard : {false, true}) {
        SCOPED_TRACE(leaderboard);
        // Sign-in accepted: the screen is asked for, with the same id.
        seen.events.clear();
        plugin->signedIn = false;
        plugin->signIns.clear();
        plugin->screenIds.clear();
        if (leaderboard)
            services->ShowLeaderbord("", seen.Handler());
        else
            services->ShowAchevs(seen.Handler());
        ASSERT_EQ(plugin->signIns.size(), 1u);
        EXPECT_TRUE(plugin->screenIds.empty());
        // Must precede the answer. After the sign-in the facade starts over and checks the player
        // again, and with the flag still false it would ask for another sign-in instead of the
        // screen.
        plugin->signedIn = true;
        plugin->signIns[0](true, std::nullopt);
        ASSERT_EQ(plugin->screenIds, Strings{leaderboard ? "" : "<achievements>"});
        // The successful sign-in raises the event but does not call the caller's handler, which is
        // kept for the close of the screen.
        EXPECT_EQ(seen.events, Strings{"signed(true)"});
        // Uses back() because screens is not cleared between the two rounds, so in the leaderboard
        // round index 0 is still the achievements screen.
        plugin->screens.back()(std::nullopt);
        EXPECT_EQ(seen.events, (Strings{"signed(true)", "handler(true)"}));

        // Sign-in refused: the handler gets false and no screen is asked for.
        seen.events.clear();
        plugin->signedIn = false;
        plugin->signIns.clear();
        plugin->screenIds.clear();
        if (leaderboard)
            services->ShowLeaderbord("run", seen.Handler());
        else
            services->ShowAchevs(seen.Handler());
        plugin->signIns.at(0)(false, "cancelled");
        EXPECT_EQ(seen.events, Strings{"handler(false)"});
        EXPECT_TRUE(plugin->screenIds.empty());
    }
}

TEST_F(ServicesHelperTest, SendScoreAsksThePlatformAlsoForASignedOutPlayerAndOnlyLogsTheAnswer) {
    plugin->signedIn = false;
    services->SendScore("run", 42);
    services->SendScore("story", -3);
    ASSERT_EQ(plugin->scores, (std::vector<std::pair<std::string, int64_t>>{{"run", 42}, {"story", -3}}));
    plugin->scoreAnswers[0](false, "not signed in");
    plugin->scoreAnswers[1](true, std::nullopt);
    // The expected lines carry the label SendCoins, although the method called is SendScore; a log
    // search has to use the label.
    EXPECT_EQ(Lines(), (Strings{"[ServiceHelper] SendCoins : success='False'; error='not signed in'",
                                "[ServiceHelper] SendCoins : success='True'; error=''"}));
    EXPECT_TRUE(seen.events.empty());
}

TEST_F(ServicesHelperTest, AchievementProgressIsTheValueOverTheStepsCappedAtAHundredAndMarkedOnceComplete) {
    struct Case {
        const char* id;
        int32_t steps;
        int64_t value;
        double percent;
        int64_t marker;   // after a successful answer
    };
    // The percentage is value * 100 / steps, at most 100: 1 of 4 gives 25, while 10 of 4 would be
    // 250 and is cut to 100. Zero steps also give 100 rather than a division by zero. Only cases
    // that reach 100 leave a marker. Each case has its own id, because a marker left by one would
    // keep a later report under the same id from being sent.
    const Case cases[] = {
        {"Quarter", 4, 1, 25.0, 0},  {"Over", 4, 10, 100.0, 1},  {"Exact", 4, 4, 100.0, 1},
        {"Single", 1, 1, 100.0, 1},  {"NoSteps", 0, 1, 100.0, 1}, {"Third", 3, 1, 100.0 / 3, 0},
    };
    plugin->signedIn = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        log.Clear();
        plugin->steps[c.id] = c.steps;
        plugin->progress.clear();
        plugin->progressAnswers.clear();
        services->SendAchiev(c.id, c.value);
        ASSERT_EQ(plugin->progress.size(), 1u);
        EXPECT_EQ(plugin->progress[0].first, c.id);
        EXPECT_DOUBLE_EQ(plugin->progress[0].second, c.percent);
        plugin->progressAnswers[0](true, std::nullopt);
        std::string v = std::to_string(c.value);
        // The first line describes the report itself, with the value and the steps; the second
        // holds the platform's answer.
        EXPECT_EQ(Lines(), (Strings{"[ServicesHelper] SendUpAchiev : id='" + std::string(c.id) + "'; v=" + v +
                                        "; sv=" + v + "; sc=" + std::to_string(c.steps),
                                    "[ServicesHelper] SendAchiev: success='True'; error=''"}));
        // The marker is stored in the game data under the achievement's own id, with 1 for
        // complete and 0 for absent.
        EXPECT_EQ(Data().GetLong(c.id), c.marker);
    }
}

TEST_F(ServicesHelperTest, AnIncompleteAchievementIsSentEveryTimeAndAMarkedOneNeverAgain) {
    plugin->signedIn = true;
    plugin->steps["Quarter"] = 4;
    for (int i = 0; i < 3; ++i) {
        services->SendAchiev("Quarter");
        // Each report is answered before the next is sent, so the repeats are not caused by an
        // answer still pending. The list grows, so back() is the newest.
        plugin->progressAnswers.back()(true, std::nullopt);
    }
    EXPECT_EQ(plugin->progress.size(), 3u);
    EXPECT_EQ(Data().GetLong("Quarter"), 0);

    // Writing the marker by hand shows that the stored value alone stops the report, with no
    // earlier report in this session.
    Data().SetLong("Done", 1);
    log.Clear();
    services->SendAchiev("Done");
    services->SendAchiev("Done", 7);
    // Still the three reports of Quarter: neither call for Done reached the platform, not even the
    // one with a larger value.
    EXPECT_EQ(plugin->progress.size(), 3u);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ServicesHelperTest, AFailedAchievementReportLeavesNoMarkerSoTheNextReportIsSentAgain) {
    plugin->signedIn = true;
    services->SendAchiev("A");
    plugin->progressAnswers.back()(false, "network");
    EXPECT_EQ(Lines().back(), "[ServicesHelper] SendAchiev: success='False'; error='network'");
    EXPECT_EQ(Data().GetLong("A"), 0);
    services->SendAchiev("A");
    ASSERT_EQ(plugin->progress.size(), 2u);
    plugin->progressAnswers.back()(true, "");
    EXPECT_EQ(Data().GetLong("A"), 1);
}

TEST_F(ServicesHelperTest, AchievementsOfASignedOutPlayerAreDroppedSilently) {
    plugin->signedIn = false;
    services->SendAchiev("A");
    // Unlike a score, which is sent for a signed-out player too, an achievement is not passed on,
    // and no marker or log line tells of it.
    EXPECT_TRUE(plugin->progress.empty());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ServicesHelperTest, ACompletionHandlerIsRequired) {
    // The empty braces make an empty handler. It is refused with an exception at the call, not
    // later when an answer would need it.
    EXPECT_THROW(services->SignInServices({}), std::invalid_argument);
    EXPECT_THROW(services->SignOutServices({}), std::invalid_argument);
    EXPECT_THROW(services->ShowAchevs({}), std::invalid_argument);
    EXPECT_THROW(services->ShowLeaderbord("run", {}), std::invalid_argument);
}

TEST_F(ServicesHelperTest, AnswersArrivingAfterTheFacadeIsGoneAreDropped) {
    plugin->signedIn = false;
    services->SignInServices(seen.Handler());
    // A copy of the completion is kept, so it can still be called after the facade is destroyed.
    auto answer = plugin->signIns.at(0);
    rt->GetScene().Destroy(*services);
    // The frame lets the destruction finish before the answer comes. From here on services must
    // not be used.
    rt->Frame(1.0f / 60);
    answer(true, std::nullopt);
    EXPECT_TRUE(seen.events.empty());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ServicesHelperTest, TheContainerRegistersTheFacadeAndReactsToSignInFromItsFirstFrameOn) {
    // Stands in for the plain container and records what the sign-in event brings it, so the
    // object needs no second container.
    struct Recording : Engine::Cloneable<Recording, Common::StaticContainer> {
        std::vector<bool>* out = nullptr;
        void OnSignInChanged(bool signedIn) override { out->push_back(signedIn); }
    };
    std::vector<bool> changes;
    rt->GetScene().Clear();
    rt->GetScene().Load([&](Engine::Scene& s) {
        auto& o = s.CreateObject("StaticContainer");
        o.AddComponent<Data::SqliteManager>();
        o.AddComponent<Data::DataHelper>();
        plugin = &o.AddComponent<ScriptedPlugin>();
        services = &o.AddComponent<ServicesHelper>();
        services->plugin = plugin;
        o.AddComponent<Recording>().out = &changes;
    });
    EXPECT_EQ(Common::StaticContainer::ServicesHelper(), services);
    // The player is signed out, so this raises the event at once, without the platform. Had the
    // container been subscribed already, it would have recorded a false.
    services->SignOutServices([](bool) {});
    EXPECT_TRUE(changes.empty());   // subscribed once before the first frame
    rt->Frame(1.0f / 60);
    services->SignOutServices([](bool) {});
    // With the player signed in, SignInServices raises the event directly, so no answer has to be
    // given.
    plugin->signedIn = true;
    services->SignInServices([](bool) {});
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}
