#pragma once
// The game's one door to the platform's game services: sign-in and sign-out,
// the achievements and leaderboard screens, scores and achievement progress.
// Every operation first checks that the services are available; the screens
// sign the player in first when needed; an achievement the platform has
// confirmed complete is marked in DataHelper under its own id and never
// reported again. The platform is reached through the plug-in the scene sets
// in `plugin`; without one the services count as unavailable. Main thread only.
#include "Engine/Core/Component.h"
#include "Engine/Core/Delegate.h"
#include "Engine/Core/Event.h"
#include "Library/Common/IGameServicesPlugin.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vostrel::Mossgard::Library::Common {

class ServicesHelper : public Engine::Component {
public:
    // The outcome of an operation the caller asked for.
    using OperationCompletedHandler = Engine::Delegate<void(bool)>;
    // The new signed-in state; true = signed in.
    using SignInChangeHandler = Engine::Delegate<void(bool)>;

    ServicesHelper() = default;

    // Setting: the platform's plug-in (not owned).
    IGameServicesPlugin* plugin = nullptr;

    // Raised with the new state after a sign-in or a sign-out.
    Engine::Event<bool> OnSignInChanged;

    // Available, and the platform says the local player is signed in.
    bool IsSignedInServices();
    void SignInServices(OperationCompletedHandler completedHandler);
    void SignOutServices(OperationCompletedHandler completedHandler);
    // Shows the platform's achievements screen, signing in first if needed; the
    // handler learns whether it was shown, once it has closed.
    void ShowAchevs(OperationCompletedHandler completedHandler);
    // The same for one leaderboard, over all time; the id is passed on as it is.
    void ShowLeaderbord(const std::string& leaderboardId, OperationCompletedHandler completedHandler);
    void SendScore(const std::string& leaderboardId, int64_t value);
    void SendAchiev(const std::string& achievId);
    void SendAchiev(const std::string& achievId, int64_t value);

    // Whether a screen of the platform's services is over the game, and closing it.
    bool IsScreenOpen();
    void CloseScreen();

    // What the platform said when this component was last enabled.
    bool Available() const { return _available; }

protected:
    void OnEnable() override;

private:
    IGameServicesPlugin& Plugin();
    // Signs the local player in or out; `operation` names the call in the log.
    void ChangeSignIn(bool signIn, OperationCompletedHandler completedHandler, const char* operation);
    static void Require(const OperationCompletedHandler& handler, const char* operation);

    bool _available = false;
    // Answers that arrive after this component is gone are dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Vostrel::Mossgard::Library::Common
