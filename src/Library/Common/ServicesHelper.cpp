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

Data::DataHelper& Data() {
    auto* data = StaticContainer::DataHelper();
    if (!data) throw std::logic_error("[ServicesHelper] the service container has no DataHelper");
    return *data;
}

} // namespace

ServicesHelper::ServicesHelper(const ServicesHelper& other) : Cloneable(other), plugin(other.plugin) {}

void ServicesHelper::OnEnable() { _available = plugin != nullptr && plugin->IsAvailable(); }

void ServicesHelper::RemapReferences(const Engine::CloneMap& map) { map.Remap(plugin); }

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

void ServicesHelper::SignInServices(OperationCompletedHandler completedHandler) {
    Require(completedHandler, "SignInServices");
    // 1.
    if (!_available) {
        completedHandler(false);
        return;
    }
    // 2.
    if (Plugin().IsLocalPlayerSignedIn()) {
        OnSignInChanged.Raise(true);
        completedHandler(true);
        return;
    }
    // 3.
    std::weak_ptr<bool> alive = _alive;
    Plugin().SignInLocalPlayer([this, alive, completedHandler](bool success, const IGameServicesPlugin::Error& error) {
        if (alive.expired()) return;
        if (success) OnSignInChanged.Raise(true);
        completedHandler(success);
        Engine::Log::Info(std::string("[ServiceHelper] SignInServices : success='") + Text(success) +
                          "'; error='" + Text(error) + "'");
    });
}

void ServicesHelper::SignOutServices(OperationCompletedHandler completedHandler) {
    Require(completedHandler, "SignOutServices");
    // 1.
    if (!_available) {
        completedHandler(false);
        return;
    }
    // 2.
    if (!Plugin().IsLocalPlayerSignedIn()) {
        OnSignInChanged.Raise(false);
        completedHandler(true);
        return;
    }
    // 3.
    std::weak_ptr<bool> alive = _alive;
    Plugin().SignOutLocalPlayer([this, alive, completedHandler](bool success, const IGameServicesPlugin::Error& error) {
        if (alive.expired()) return;
        if (success) OnSignInChanged.Raise(false);
        completedHandler(success);
        Engine::Log::Info(std::string("[ServiceHelper] SignOutServices : success='") + Text(success) +
                          "'; error='" + Text(error) + "'");
    });
}

void ServicesHelper::ShowAchevs(OperationCompletedHandler completedHandler) {
    Require(completedHandler, "ShowAchevs");
    // 1.
    if (!_available) {
        completedHandler(false);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    // 2.
    if (IsSignedInServices()) {
        Plugin().ShowAchievementsScreen([alive, completedHandler](const IGameServicesPlugin::Error& error) {
            if (alive.expired()) return;
            completedHandler(IsEmpty(error));
            Engine::Log::Info("[ServiceHelper] ShowAchevs : error='" + Text(error) + "'");
        });
        return;
    }
    // 3.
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
    // 1.
    if (!_available) {
        completedHandler(false);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    // 2.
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
    // 3.
    SignInServices([this, alive, leaderboardId, completedHandler](bool success) {
        if (alive.expired()) return;
        if (success)
            ShowLeaderbord(leaderboardId, completedHandler);
        else
            completedHandler(false);
    });
}

void ServicesHelper::SendScore(const std::string& leaderboardId, int64_t value) {
    // 1. The signed-in state is the platform's matter here.
    if (!_available) return;
    // 2.
    Plugin().ReportScore(leaderboardId, value, [](bool success, const IGameServicesPlugin::Error& error) {
        Engine::Log::Info(std::string("[ServiceHelper] SendCoins : success='") + Text(success) + "'; error='" +
                          Text(error) + "'");
    });
}

void ServicesHelper::SendAchiev(const std::string& achievId) { SendAchiev(achievId, 1); }

void ServicesHelper::SendAchiev(const std::string& achievId, int64_t value) {
    // 1.
    if (!IsSignedInServices()) return;
    // 2. Already confirmed complete.
    if (Data().GetLong(achievId) > 0) return;
    // 3.
    Engine::Log::Info("[ServicesHelper] SendUpAchiev : id='" + achievId + "'; v=" + std::to_string(value) +
                      "; sv=" + std::to_string(value) + "; sc=" + std::to_string(Plugin().GetStepsToComplete(achievId)));
    // 4. A step count of 0 makes any positive value infinite, and so 100.
    double progress = static_cast<double>(value) / static_cast<double>(Plugin().GetStepsToComplete(achievId)) * 100.0;
    if (progress > 100.0) progress = 100.0;
    // 5.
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
