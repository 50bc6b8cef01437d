/*
 * Provides leaderboards, achievements and a sign-in state kept locally. A request passes Refusal,
 * which checks availability and, where needed, sign-in; then it looks its id up in the settings
 * catalog and reads or writes a store. The catalog, database and stores are opened on first need
 * and kept. Completions go through Answer, which delivers them a frame later, so a caller does not
 * get its answer inside its own call. One open screen at a time is tracked in _screen, and _alive
 * tells that screen's callbacks whether this object still exists.
 */
#include "Platform/GameServices.h"

#include "Engine/Assets/Assets.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteDataContainer.h"
#include "Library/Data/SqliteDatabase.h"
#include "Library/Data/SqliteManager.h"
#include "Library/L10n/LocaleHelper.h"
#include "Library/Utils/CompositeFormat.h"
#include "Platform/AchievementStore.h"
#include "Platform/LeaderboardStore.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace Vostrel::Skyrung::Platform {
namespace {

using Mossgard::Library::Data::SqliteDatabase;
using Mossgard::Library::Data::SqliteManager;

std::string Lower(std::string_view text) {
    std::string out(text);
    // The character is taken as unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A text of the game's language, `fallback` where it has none; then filled with `args`.
std::string Say(const std::string& key, const std::string& fallback,
                std::initializer_list<Mossgard::Library::Utils::FormatArg> args = {}) {
    std::string text = fallback;
    if (auto* helper = Mossgard::Library::L10n::LocaleHelper::Current()) {
        std::string found = helper->GetText(key);
        // A result equal to the key means the language has no such text, so the fallback stays.
        if (found != key) text = found;
    }
    // Without figures the text skips the formatter, and braces in it are shown as they stand.
    if (args.size() == 0) return text;
    try {
        return Mossgard::Library::Utils::CompositeFormat::Format(text, args);
    } catch (const std::exception& e) {
        // A translation whose placeholders do not fit the figures is logged, and the fallback is
        // filled with the same figures so the line is still shown.
        Engine::Log::Warning("[GameServices] the text '" + key + "' cannot take its figures: " + e.what());
        return Mossgard::Library::Utils::CompositeFormat::Format(fallback, args);
    }
}

} // namespace

GameServices::GameServices() = default;

// Copies only the settings: the catalog file, the availability switch and the figures callback.
// The catalog, database, stores and open screen are left out, so a clone opens its own when it
// needs them.
GameServices::GameServices(const GameServices& other)
    : Cloneable(other), catalogFile(other.catalogFile), available(other.available), figures(other.figures) {}

// Defined in this file, where AchievementStore and LeaderboardStore are included, because deleting
// them through their owning pointers needs the full types.
GameServices::~GameServices() = default;

// Letter case does not matter, so "OFF" gives false. A word outside the two lists gives nullopt,
// which IsAvailable reports and then ignores.
std::optional<bool> GameServices::ParseAvailability(std::string_view text) {
    std::string value = Lower(text);
    if (value == "off" || value == "0" || value == "false") return false;
    if (value == "on" || value == "1" || value == "true") return true;
    return std::nullopt;
}

// Gives the UTC calendar day as year-month-day and drops the time of day.
std::string GameServices::FormatDate(int64_t ticks) {
    using namespace std::chrono;
    // 86,400 seconds of 10,000,000 ticks each.
    constexpr int64_t ticksPerDay = 864000000000LL;
    int64_t sinceEpoch = ticks - Engine::UnixEpochTicks;
    int64_t dayCount = sinceEpoch / ticksPerDay;
    // Integer division rounds toward zero, so one tick before 1970 gives day 0 with remainder -1;
    // the step down makes it day -1, which is 1969-12-31.
    if (sinceEpoch % ticksPerDay < 0) --dayCount;   // whole days down, also before 1970
    year_month_day date{sys_days{days{dayCount}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The load is tried once. A failure is logged and remembered, and later calls return nullptr
// without reading the file again, so catalogFile has to be set before the first call.
const GameServicesCatalog* GameServices::Catalog() {
    if (!_catalogTried) {
        // Set before the attempt, so a load that throws counts as the one try.
        _catalogTried = true;
        try {
            std::filesystem::path file = catalogFile;
            if (file.empty()) {
                if (Engine::Assets::Root().empty())
                    throw std::runtime_error("no game services settings file is set, and there is no asset folder");
                file = Engine::Assets::Resolve(DefaultCatalogAsset);
            }
            _catalog = GameServicesCatalog::Load(file);
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("[GameServices] the services are unavailable: ") + e.what());
        }
    }
    return _catalog ? &*_catalog : nullptr;
}

// True also means that Catalog() is not null, which callers rely on when they use it without a
// check.
bool GameServices::IsAvailable() {
    if (const char* env = std::getenv(AvailabilityVariable)) {
        auto parsed = ParseAvailability(env);
        // The variable can switch the services off but not force them on: "on" still leaves the
        // decision to `available` and the catalog.
        if (parsed && !*parsed) return false;
        if (!parsed && !_environmentWarned) {
            _environmentWarned = true;
            Engine::Log::Error(std::string("[GameServices] ") + AvailabilityVariable + "='" + env +
                               "' is not understood (use on or off); it is ignored");
        }
    }
    // The switch is tested first, so a switched-off object does not load the catalog here.
    return available && Catalog() != nullptr;
}

bool GameServices::IsLocalPlayerSignedIn() {
    // With no stored value the player counts as signed in, so a first run needs no sign-in step.
    return IsAvailable() && Engine::Preferences::GetInt(SignedInPref, 1) != 0;
}

// Returns the reason a request cannot be served, or nullopt when it can. After nullopt the catalog
// is known to be loaded.
std::optional<std::string> GameServices::Refusal(bool needsSignIn) {
    if (!IsAvailable()) return "game services are not available on this device";
    if (needsSignIn && !IsLocalPlayerSignedIn()) return "the player is not signed in";
    return std::nullopt;
}

void GameServices::Answer(std::function<void()> answer) { StartRoutine(AnswerNextFrame(std::move(answer))); }

// The function is taken by value so that it lives in the coroutine across the wait; a reference
// could dangle once the caller has returned.
Engine::Routine GameServices::AnswerNextFrame(std::function<void()> answer) {
    co_await Engine::NextFrame();
    answer();
}

void GameServices::SignInLocalPlayer(ResultCompletion completion) { SetSignedIn(true, std::move(completion)); }

void GameServices::SignOutLocalPlayer(ResultCompletion completion) { SetSignedIn(false, std::move(completion)); }

void GameServices::SetSignedIn(bool signedIn, ResultCompletion completion) {
    Answer([this, signedIn, completion] {
        // Asked without the sign-in condition, since a signed-out player must be able to sign in.
        if (auto refusal = Refusal(false)) return completion(false, refusal);
        Engine::Preferences::SetInt(SignedInPref, signedIn ? 1 : 0);
        completion(true, std::nullopt);
    });
}

// Chooses the storage once: the container of a DataHelper on this object, else the file of its
// SqliteManager, else a database in memory. On success exactly one of _writer and _database is
// set, which Writer relies on.
void GameServices::OpenDatabase() {
    if (_database || _writer) return;
    // With the stored values on this object, the tables live in their database
    // and every write goes through their writer thread.
    if (auto* data = GetComponent<Mossgard::Library::Data::DataHelper>(); data && data->Container()) {
        _writer = data->Container();
        return;
    }
    auto* manager = GetComponent<SqliteManager>();
    std::filesystem::path file = manager ? manager->DatabasePath() : std::filesystem::path();
    // A manager with an empty path also leads to a database in memory, but without the warning.
    if (file.empty()) {
        if (!manager) Engine::Log::Warning("[GameServices] no SqliteManager on '" + Object().Name() +
                                           "': leaderboards and achievements live in memory");
        _database = std::make_shared<SqliteDatabase>(SqliteDatabase::InMemory);
    } else {
        // The manager opens the file first, so a damaged one is kept aside before
        // this connection of our own is made.
        manager->Database();
        _database = std::make_shared<SqliteDatabase>(file.string());
    }
}

StoreWriter GameServices::Writer() {
    OpenDatabase();
    return _writer ? StoreWriter(*_writer) : StoreWriter(_database);
}

// Built on first use and kept. Opening can throw, so callers run this inside a try block; after a
// failure the pointer is still empty and the next call tries again.
LeaderboardStore& GameServices::Leaderboards() {
    if (!_leaderboards) {
        OpenDatabase();
        _leaderboards = std::make_unique<LeaderboardStore>(Writer());
    }
    return *_leaderboards;
}

AchievementStore& GameServices::Achievements() {
    if (!_achievements) {
        OpenDatabase();
        _achievements = std::make_unique<AchievementStore>(Writer());
    }
    return *_achievements;
}

void GameServices::ReportScore(const std::string& leaderboardId, int64_t score, ResultCompletion completion) {
    // Taken now and not in the delayed answer, so the score is dated to the moment it was
    // reported.
    int64_t now = Engine::Time::UtcNowTicks();
    Answer([this, leaderboardId, score, now, completion] {
        if (auto refusal = Refusal(true)) return completion(false, refusal);
        if (!Catalog()->FindLeaderboard(leaderboardId))
            return completion(false, "unknown leaderboard '" + leaderboardId + "'");
        try {
            Leaderboards().Submit(leaderboardId, score, now);
        } catch (const std::exception& e) {
            return completion(false, std::string("the score could not be stored: ") + e.what());
        }
        completion(true, std::nullopt);
    });
}

// Returns 0 both for an unknown id and while the services are unavailable. Sign-in is not needed.
int32_t GameServices::GetStepsToComplete(const std::string& achievementId) {
    if (!IsAvailable()) return 0;
    const auto* achievement = Catalog()->FindAchievement(achievementId);
    return achievement ? achievement->steps : 0;
}

// The percentage becomes whole steps, rounded down: 50 percent of 5 steps is 2.5, stored as 2. The
// store raises its count only when the new one is higher.
void GameServices::ReportProgress(const std::string& achievementId, double percent, ResultCompletion completion) {
    int64_t now = Engine::Time::UtcNowTicks();
    Answer([this, achievementId, percent, now, completion] {
        if (auto refusal = Refusal(true)) return completion(false, refusal);
        const auto* achievement = Catalog()->FindAchievement(achievementId);
        if (!achievement) return completion(false, "unknown achievement '" + achievementId + "'");
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(percent >= 0 && percent <= 100))
            return completion(false, "progress must be a percentage from 0 to 100");
        // The steps the percentage stands for; a hair of tolerance keeps 100 / 3 * 3 whole.
        auto steps = static_cast<int32_t>(std::floor(percent / 100.0 * achievement->steps + 1e-9));
        bool unlocked = false;
        try {
            // The state before the report decides whether there is anything to announce. An
            // achievement already unlocked skips Report altogether, so it is neither written nor
            // announced again.
            bool before = Achievements().Get(achievementId).unlocked.has_value();
            unlocked = !before && Achievements().Report(achievementId, steps, achievement->steps, now).unlocked;
        } catch (const std::exception& e) {
            return completion(false, std::string("the progress could not be stored: ") + e.what());
        }
        // The reporter hears of success first, then the listeners hear of the unlock.
        completion(true, std::nullopt);
        if (unlocked) {
            Engine::Log::Info("[GameServices] unlocked : " + achievementId);
            OnAchievementUnlocked.Raise(achievementId);
        }
    });
}

// Prefers the translated name, then the catalog title, then the id. A catalog that cannot be
// loaded only removes the middle choice, so this also works while the services are unavailable.
std::string GameServices::AchievementName(const std::string& achievementId) {
    const auto* catalog = Catalog();
    const auto* a = catalog ? catalog->FindAchievement(achievementId) : nullptr;
    return Say("achievement_" + achievementId, a && !a->title.empty() ? a->title : achievementId);
}

void GameServices::ShowScreen(std::string title, std::string summary, std::vector<GameServicesScreen::ListPage> pages,
                              int rowsPerPage, CloseCompletion completion) {
    // The screen's callbacks hold this weak reference because they may run after this object is
    // gone. OnDestroy resets _alive, and an expired reference stops them before they touch any
    // member.
    std::weak_ptr<bool> alive = _alive;
    _screen = &GameServicesScreen::Open(
        *GetScene(), std::move(title), std::move(summary), std::move(pages),
        [this, alive, completion] {
            if (alive.expired()) return;
            // Cleared before the answer is queued, so the completion can already open another
            // screen.
            _screen = nullptr;
            Answer([completion] { completion(std::nullopt); });
        },
        rowsPerPage);
    // Like a platform's own screens, these let the player sign out.
    _screen->EnableSignOut(
        [alive] {
            if (!alive.expired()) Engine::Preferences::SetInt(SignedInPref, 0);
        },
        Say("services_sign_out", "Sign out"));
}

// The rows are all built before the screen opens, so a failed read is answered with a refusal and
// no half-filled screen appears.
void GameServices::ShowAchievementsScreen(CloseCompletion completion) {
    auto refusal = Refusal(true);
    if (!refusal && _screen) refusal = "another game services screen is open";
    std::vector<GameServicesScreen::Row> rows;
    int unlocked = 0;
    if (!refusal) {
        try {
            for (const auto& a : Catalog()->Achievements()) {
                auto progress = Achievements().Get(a.id);
                GameServicesScreen::Row row;
                row.title = Say("achievement_" + a.id, a.title.empty() ? a.id : a.title);
                row.note = Say("achievement_" + a.id + "_how", "");
                if (progress.unlocked) {
                    ++unlocked;
                    row.detail = FormatDate(*progress.unlocked);
                } else {
                    row.locked = true;
                    std::optional<int64_t> figure;
                    // The figure is optional: with no goal figure named, no callback set or no
                    // value returned, the row falls back to the stored steps.
                    if (!a.goalFigure.empty() && figures) figure = figures(a.goalFigure);
                    if (figure) {
                        // Held between 0 and the target, so a figure of 12 toward a target of 10
                        // shows as 10 / 10.
                        int64_t done = std::clamp<int64_t>(*figure, 0, a.goalTarget);
                        row.detail = Say("services_progress_" + a.goalFigure, "{0} / {1}", {done, a.goalTarget});
                    } else if (a.steps > 1) {
                        // Steps are shown only when there are several; a single-step achievement
                        // has no partial progress and just reads as locked.
                        row.detail = Say("services_progress_steps", "{0} / {1} steps", {progress.steps, a.steps});
                    } else {
                        row.detail = Say("services_locked", "Locked");
                    }
                }
                rows.push_back(std::move(row));
            }
        } catch (const std::exception& e) {
            refusal = std::string("the achievements could not be read: ") + e.what();
        }
    }
    if (refusal) return Answer([completion, refusal] { completion(refusal); });
    std::string summary = Say("services_unlocked_count", "{0} of {1} unlocked",
                              {unlocked, static_cast<int64_t>(rows.size())});
    std::vector<GameServicesScreen::ListPage> pages;
    // Cuts the rows into pages, the last one taking what remains: at 8 a page, 20 rows would give
    // pages of 8, 8 and 4. No rows give no pages.
    for (size_t first = 0; first < rows.size(); first += AchievementsPerPage) {
        size_t last = std::min(rows.size(), first + AchievementsPerPage);
        pages.push_back({"", {rows.begin() + static_cast<std::ptrdiff_t>(first),
                              rows.begin() + static_cast<std::ptrdiff_t>(last)}});
    }
    ShowScreen(Say("services_achievements", "Achievements"), summary, std::move(pages), AchievementsPerPage,
               std::move(completion));
}

// Makes one page for each board, in the order given. Store errors pass through to the caller,
// which turns them into a refusal.
std::vector<GameServicesScreen::ListPage> GameServices::LeaderboardPages(
    const std::vector<const GameServicesCatalog::Leaderboard*>& boards) {
    std::vector<GameServicesScreen::ListPage> pages;
    for (const auto* board : boards) {
        GameServicesScreen::ListPage page;
        page.heading = Say("leaderboard_" + board->id, board->title.empty() ? board->id : board->title);
        auto top = Leaderboards().Top(board->id);
        int rank = 0;
        for (const auto& entry : top) {
            GameServicesScreen::Row row;
            // The rank is the position in the list from Top, counted from 1, so equal scores still
            // get different ranks.
            row.rank = ++rank;
            row.title = Say("leaderboard_" + board->id + "_score", "{0}", {entry.score});
            row.detail = FormatDate(entry.date);
            page.rows.push_back(std::move(row));
        }
        // A board without scores keeps its page, with one line that says so.
        if (top.empty()) page.rows.push_back({Say("services_no_score", "No score yet"), "", "", false, 0});
        pages.push_back(std::move(page));
    }
    return pages;
}

void GameServices::ShowLeaderboardScreen(const std::string& leaderboardId,
                                         Mossgard::Library::Common::LeaderboardTimeScope /*scope*/,
                                         CloseCompletion completion) {
    // Only all-time scores are kept, which is the one scope there is.
    auto refusal = Refusal(true);
    if (!refusal && _screen) refusal = "another game services screen is open";
    std::vector<const GameServicesCatalog::Leaderboard*> boards;
    if (!refusal) {
        // No id (what the main menu asks for) shows every leaderboard, a page each.
        if (leaderboardId.empty()) {
            for (const auto& b : Catalog()->Leaderboards()) boards.push_back(&b);
        } else if (const auto* b = Catalog()->FindLeaderboard(leaderboardId)) {
            boards.push_back(b);
        } else {
            refusal = "unknown leaderboard '" + leaderboardId + "'";
        }
    }
    std::vector<GameServicesScreen::ListPage> pages;
    if (!refusal) {
        try {
            pages = LeaderboardPages(boards);
        } catch (const std::exception& e) {
            refusal = std::string("the leaderboards could not be read: ") + e.what();
        }
    }
    if (refusal) return Answer([completion, refusal] { completion(refusal); });
    // A single board lends its heading to the whole screen. pages[0] exists here because
    // LeaderboardPages returned one page for that board.
    std::string title = boards.size() == 1 ? pages[0].heading : Say("services_leaderboards", "Leaderboards");
    ShowScreen(title, Say("services_all_time", "All time"), std::move(pages),
               static_cast<int>(LeaderboardStore::TopCount), std::move(completion));
}

// Opens both stores ahead of the first request. A failure is only logged, so the object still
// starts.
void GameServices::OnStart() {
    try {
        Leaderboards();
        Achievements();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("[GameServices] the leaderboards and achievements cannot be opened now: ") + e.what());
        // Both are dropped even if only one failed, so each accessor builds its store afresh on
        // the next use.
        _leaderboards.reset();
        _achievements.reset();
    }
}

void GameServices::OnDestroy() {
    // Reset first, so a close callback that runs while the screen is being destroyed finds the
    // reference expired and does nothing.
    _alive.reset();
    if (_screen) {
        auto* screen = _screen;
        _screen = nullptr;
        if (auto* scene = GetScene()) scene->Destroy(screen->Object());
    }
    // The stores go before the database and the writer they were built on.
    _leaderboards.reset();
    _achievements.reset();
    _database.reset();
    _writer = nullptr;
}

} // namespace Vostrel::Skyrung::Platform
