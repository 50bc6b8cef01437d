#pragma once
// What ServicesHelper asks of the platform's game-services plug-in. The plug-in
// answers the three questions at once and everything else later, through the
// completion it is given, on the main thread. Ids are the plug-in's
// cross-platform ids ("run", "Achievement10Floors"); mapping them to a store's
// own ids is the plug-in's business.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Vostrel::Mossgard::Library::Common {

// The period of a leaderboard screen. The game only ever asks for all time.
enum class LeaderboardTimeScope { AllTime };

class IGameServicesPlugin {
public:
    // An error text; empty or missing means there was none.
    using Error = std::optional<std::string>;
    // success, error
    using ResultCompletion = std::function<void(bool, const Error&)>;
    // Called when a screen closes or could not be shown; error as above.
    using CloseCompletion = std::function<void(const Error&)>;

    virtual ~IGameServicesPlugin() = default;

    // Whether game services can be used on this device.
    virtual bool IsAvailable() = 0;
    virtual bool IsLocalPlayerSignedIn() = 0;
    virtual void SignInLocalPlayer(ResultCompletion completion) = 0;
    virtual void SignOutLocalPlayer(ResultCompletion completion) = 0;
    virtual void ShowAchievementsScreen(CloseCompletion completion) = 0;
    virtual void ShowLeaderboardScreen(const std::string& leaderboardId, LeaderboardTimeScope scope,
                                       CloseCompletion completion) = 0;
    virtual void ReportScore(const std::string& leaderboardId, int64_t score, ResultCompletion completion) = 0;
    // How many steps complete the achievement.
    virtual int32_t GetStepsToComplete(const std::string& achievementId) = 0;
    // `percent` completed, from 0 to 100.
    virtual void ReportProgress(const std::string& achievementId, double percent, ResultCompletion completion) = 0;
    // Whether one of the plug-in's screens is over the game now. A plug-in
    // whose screens are not part of the game's scene has none to report.
    virtual bool IsScreenOpen() { return false; }
    // Closes the screen that is open, as its own close button would; nothing when none is.
    virtual void CloseScreen() {}
};

} // namespace Vostrel::Mossgard::Library::Common
