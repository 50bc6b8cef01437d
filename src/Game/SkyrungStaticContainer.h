#pragma once
// The game's service container: the one on the container object. When the
// player signs in to the game services it posts both records to their
// leaderboards, so that scores made while signed out are not lost.
#include "Library/Common/StaticContainer.h"

namespace Vostrel::Skyrung::Game {

class SkyrungStaticContainer
    : public Mossgard::Library::Common::StaticContainer {
public:
    SkyrungStaticContainer() = default;

protected:
    // Signed in: the highscore to "run", then the highest stack to "story".
    void OnSignInChanged(bool signedIn) override;
};

} // namespace Vostrel::Skyrung::Game
