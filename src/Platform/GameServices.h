#pragma once
// The phone platform's game services, as this build provides them: the local
// player's sign-in, leaderboards kept on the device (the best score of each
// with its date) and achievement progress, both in tables of their own in the
// save database, and the two screens drawn by the game as full-screen
// overlays. It answers like a platform: the questions at once, everything
// else on the main thread one frame later.
//
// Settings:
// - `catalogFile`: the leaderboards and achievements (GameServicesCatalog);
//   empty: the asset DefaultCatalogAsset. Without a readable one the services
//   are unavailable, with the error in the log.
// - `figures`: where achievement goals read the game's figures, for their progress.
// - `available`: false turns the services off. The environment variable
//   SKYRUNG_GAME_SERVICES=off (or 0, false) does the same; on (1, true) leaves
//   the setting as it is; any other value is logged once and ignored.
// The screens speak the game's language (texts of the live LocaleHelper:
// "achievement_<id>" names an achievement, "achievement_<id>_how" says what
// unlocks it, "leaderboard_<id>" names a board; the catalogue's titles where
// there are no texts). The player stays signed in across runs of the game; a sign-out (asked for,
// or with the screens' sign-out button) is kept until the next sign-in
// (preference "GameServices_signed_in").
// The tables live in the save database of the DataHelper on this object, and
// their writes go through its writer thread. Without one they live in the file
// of the SqliteManager on this object, through a connection of their own, or
// in memory when there is no SqliteManager either.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Routine.h"
#include "Library/Common/IGameServicesPlugin.h"
#include "Platform/GameServicesCatalog.h"
#include "Platform/GameServicesScreen.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vostrel::Mossgard::Library::Data {
class SqliteDatabase;
class SqliteDataContainer;
} // namespace Vostrel::Mossgard::Library::Data

namespace Vostrel::Skyrung::Platform {

class AchievementStore;
class LeaderboardStore;
class StoreWriter;

class GameServices : public Engine::Cloneable<GameServices>, public Mossgard::Library::Common::IGameServicesPlugin {
public:
    static constexpr const char* AvailabilityVariable = "SKYRUNG_GAME_SERVICES";
    static constexpr const char* SignedInPref = "GameServices_signed_in";
    static constexpr const char* DefaultCatalogAsset = "GameServices/GameServices.json";
    // The name the local player has on the leaderboards.
    static constexpr const char* LocalPlayerName = "You";

    GameServices();
    // A copy keeps the settings and opens its own catalogue and database.
    GameServices(const GameServices& other);
    ~GameServices() override;

    std::filesystem::path catalogFile;
    bool available = true;
    // The game's figures that achievement goals count (GameServicesCatalog):
    // the figure's value now, or nothing when the game has no such figure.
    // Unset: no progress is shown.
    std::function<std::optional<int64_t>(const std::string& figure)> figures;
    // Rows on one page of the achievements screen.
    static constexpr int AchievementsPerPage = 7;

    // "off", "0", "false" -> false; "on", "1", "true" -> true; anything else: empty.
    static std::optional<bool> ParseAvailability(std::string_view text);
    // A UTC tick count as "YYYY-MM-DD".
    static std::string FormatDate(int64_t ticks);

    // IGameServicesPlugin.
    bool IsAvailable() override;
    bool IsLocalPlayerSignedIn() override;
    void SignInLocalPlayer(ResultCompletion completion) override;
    void SignOutLocalPlayer(ResultCompletion completion) override;
    void ShowAchievementsScreen(CloseCompletion completion) override;
    void ShowLeaderboardScreen(const std::string& leaderboardId, Mossgard::Library::Common::LeaderboardTimeScope scope,
                               CloseCompletion completion) override;
    void ReportScore(const std::string& leaderboardId, int64_t score, ResultCompletion completion) override;
    int32_t GetStepsToComplete(const std::string& achievementId) override;
    void ReportProgress(const std::string& achievementId, double percent, ResultCompletion completion) override;

    // Raised with the id when a report unlocks an achievement (once: the first time it unlocks).
    Engine::Event<const std::string&> OnAchievementUnlocked;
    // An achievement's name as the player's language says it (its id when the catalogue has no such one).
    std::string AchievementName(const std::string& achievementId);

    // The catalogue, loaded on first use; nullptr when it cannot be read.
    const GameServicesCatalog* Catalog();
    // The screen being shown, if any.
    GameServicesScreen* OpenScreen() const { return _screen; }
    bool IsScreenOpen() override { return _screen && !_screen->Closed(); }
    void CloseScreen() override {
        if (IsScreenOpen()) _screen->Close();
    }
    // The stores, opened on first use. Throw when the database cannot be opened.
    LeaderboardStore& Leaderboards();
    AchievementStore& Achievements();

protected:
    // Opens the stores before the first frame, while writing is likely to work,
    // so that a later full disk delays their writes instead of refusing them.
    void OnStart() override;
    void OnDestroy() override;

private:
    // Runs `answer` on the main thread at the next frame.
    void Answer(std::function<void()> answer);
    static Engine::Routine AnswerNextFrame(std::function<void()> answer);
    // Why an operation cannot be done now; empty when it can.
    std::optional<std::string> Refusal(bool needsSignIn);
    // The answer of a sign-in or sign-out, on the next frame: the stored state changes.
    void SetSignedIn(bool signedIn, ResultCompletion completion);
    void OpenDatabase();
    StoreWriter Writer();
    void ShowScreen(std::string title, std::string summary, std::vector<GameServicesScreen::ListPage> pages,
                    int rowsPerPage, CloseCompletion completion);
    std::vector<GameServicesScreen::ListPage> LeaderboardPages(const std::vector<const GameServicesCatalog::Leaderboard*>& boards);

    std::optional<GameServicesCatalog> _catalog;
    bool _catalogTried = false;
    bool _environmentWarned = false;
    std::shared_ptr<Mossgard::Library::Data::SqliteDatabase> _database;
    Mossgard::Library::Data::SqliteDataContainer* _writer = nullptr;
    std::unique_ptr<LeaderboardStore> _leaderboards;
    std::unique_ptr<AchievementStore> _achievements;
    GameServicesScreen* _screen = nullptr;
    // Closes reported after this component is gone are dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Vostrel::Skyrung::Platform
