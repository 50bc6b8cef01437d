/*
 * Reads both records from GameStats at the moment of sign-in and sends them through the shared
 * services helper; a sign-out returns before sending anything.
 */
#include "Game/SkyrungStaticContainer.h"

#include "Game/GameStats.h"
#include "Game/Params.h"
#include "Library/Common/ServicesHelper.h"

#include <string>

namespace Vostrel::Skyrung::Game {

void SkyrungStaticContainer::OnSignInChanged(bool signedIn) {
    if (!signedIn) return;
    auto* services = ServicesHelper();
    services->SendScore(std::string(Params::RunLeaderboardId), GameStats::GetHighscore());
    services->SendScore(std::string(Params::StoryLeaderboardId), GameStats::GetHighestStack());
}

} // namespace Vostrel::Skyrung::Game
