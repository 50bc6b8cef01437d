#include "Library/Common/ServicesHelper.h"

#include "Engine/Core/CloneMap.h"
#include "Engine/Core/Log.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"

#include <stdexcept>

namespace Vostrel::Mossgard::Library::Common {
namespace {

const char* Text(bool value) { return value ? "True" : "False"; }
std::string Text(const IGameServicesPlugin::Error& error) { return error.value_or(""); }
bool IsEmpty(const IGameServicesPlugin::Error& error) { return !error || error->empty(); }

Data::DataHelper& Data() { return Common::StaticContainer::RequireDataHelper("[ServicesHelper]"); }

} // namespace

void ServicesHelper::OnEnable() { _available = plugin != nullptr && plugin->IsAvailable(); }

IGameServicesPlugin& ServicesHelper::Plugin() {
    // Only reached while available, which needs a plug-in; a plug-in taken away
    // since is a scene fault worth a clear message.
    if (!plugin) throw std::logic_error("[ServicesHelper] no game-services plug-in is set");
    return *plugin;
}

void ServicesHelper::Require(const OperationCompletedHandler& handler, const char* operation) {
    if (!handler)
        throw std::invalid_argument(std::string("[ServicesHelper] ") + operation +
                                    " : a completion handler is required");
}

bool ServicesHelper::IsSignedInServices() { return _available && Plugin().IsLocalPlayerSignedIn(); }

bool ServicesHelper::IsScreenOpen() { return plugin && plugin->IsScreenOpen(); }

void ServicesHelper::CloseScreen() {
    if (plugin) plugin->CloseScreen();
}

void ServicesHelper::SignInServices(OperationCompletedHandler completedHandler) {
    ChangeSignIn(true, std::move(completedHandler), "SignInServices");
}

void ServicesHelper::SignOutServices(OperationCompletedHandler completedHandler) {
    ChangeSignIn(false, std::move(completedHandler), "SignOutServices");
}

void ServicesHelper::ChangeSignIn(bool signIn, OperationCompletedHandler completedHandler, const char* operation) {
    Require(completedHandler, operation);
    // Without game services nothing changes.
    if (!_available) {
        completedHandler(false);
        return;
    }
    // Already in the state asked for: the listeners hear it again, and it succeeds at once.
    if (Plugin().IsLocalPlayerSignedIn() == signIn) {
        OnSignInChanged.Raise(signIn);
        completedHandler(true);
        return;
    }
    // Otherwise the platform is asked; its answer may come after this component is gone.
    std::weak_ptr<bool> alive = _alive;
    auto answered = [this, alive, signIn, completedHandler, operation](bool success,
                                                                        const IGameServicesPlugin::Error& error) {
        if (alive.expired()) return;
        if (success) OnSignInChanged.Raise(signIn);
        completedHandler(success);
        Engine::Log::Info(std::string("[ServiceHelper] ") + operation + " : success='" + Text(success) +
                          "'; error='" + Text(error) + "'");
    };
    if (signIn) Plugin().SignInLocalPlayer(std::move(answered));
    else Plugin().SignOutLocalPlayer(std::move(answered));
}

void ServicesHelper::ShowAchevs(OperationCompletedHandler completedHandler) {
    Require(completedHandler, "ShowAchevs");
    // Without game services there is no screen.
    if (!_available) {
        completedHandler(false);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    // Signed in: the platform's screen, and the answer once it has closed.
    if (IsSignedInServices()) {
        Plugin().ShowAchievementsScreen([alive, completedHandler](const IGameServicesPlugin::Error& error) {
            if (alive.expired()) return;
            completedHandler(IsEmpty(error));
            Engine::Log::Info("[ServiceHelper] ShowAchevs : error='" + Text(error) + "'");
        });
        return;
    }
    // Otherwise a sign-in first, then the screen again.
    SignInServices([this, alive, completedHandler](bool success) {
        if (alive.expired()) return;
        if (success)
            ShowAchevs(completedHandler);
        else
            completedHandler(false);
    });
}

void ServicesHelper::ShowLeaderbord(const std::string& leaderboardId, OperationCompletedHandler completedHandler) {
    Require(completedHandler, "ShowLeaderbord");
    // Without game services there is no screen.
    if (!_available) {
        completedHandler(false);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    // Signed in: the platform's screen, and the answer once it has closed.
    if (IsSignedInServices()) {
        Plugin().ShowLeaderboardScreen(leaderboardId, LeaderboardTimeScope::AllTime,
                                       [alive, completedHandler](const IGameServicesPlugin::Error& error) {
                                           if (alive.expired()) return;
                                           completedHandler(IsEmpty(error));
                                           Engine::Log::Info("[ServiceHelper] ShowLeaderbord : error='" +
                                                             Text(error) + "'");
                                       });
        return;
    }
    // Otherwise a sign-in first, then the screen again.
    SignInServices([this, alive, leaderboardId, completedHandler](bool success) {
        if (alive.expired()) return;
        if (success)
            ShowLeaderbord(leaderboardId, completedHandler);
        else
            completedHandler(false);
    });
}

void ServicesHelper::SendScore(const std::string& leaderboardId, int64_t value) {
    // The signed-in state is the platform's matter here.
    if (!_available) return;
    // The score goes to the platform; its answer is only logged.
    Plugin().ReportScore(leaderboardId, value, [](bool success, const IGameServicesPlugin::Error& error) {
        Engine::Log::Info(std::string("[ServiceHelper] SendCoins : success='") + Text(success) + "'; error='" +
                          Text(error) + "'");
    });
}

void ServicesHelper::SendAchiev(const std::string& achievId) { SendAchiev(achievId, 1); }

void ServicesHelper::SendAchiev(const std::string& achievId, int64_t value) {
    // Only a signed-in player reports progress.
    if (!IsSignedInServices()) return;
    // Already confirmed complete.
    if (Data().GetLong(achievId) > 0) return;
    Engine::Log::Info("[ServicesHelper] SendUpAchiev : id='" + achievId + "'; v=" + std::to_string(value) +
                      "; sv=" + std::to_string(value) + "; sc=" + std::to_string(Plugin().GetStepsToComplete(achievId)));
    // The progress in percent; a step count of 0 makes any positive value infinite, and so 100.
    double progress = static_cast<double>(value) / static_cast<double>(Plugin().GetStepsToComplete(achievId)) * 100.0;
    if (progress > 100.0) progress = 100.0;
    // The platform's answer; a complete achievement is kept as such.
    std::weak_ptr<bool> alive = _alive;
    Plugin().ReportProgress(achievId, progress,
                            [alive, achievId, progress](bool success, const IGameServicesPlugin::Error& error) {
                                if (alive.expired()) return;
                                Engine::Log::Info(std::string("[ServicesHelper] SendAchiev: success='") +
                                                  Text(success) + "'; error='" + Text(error) + "'");
                                if (IsEmpty(error) && progress >= 100.0) Data().SetLong(achievId, 1);
                            });
}

} // namespace Vostrel::Mossgard::Library::Common
