#include "Game/GameSounds.h"

#if __has_include("Library/Common/SoundPlayer.h")
#include "Library/Common/SoundPlayer.h"
#include "Library/Common/StaticContainer.h"
#define SKYRUNG_TMP_SOUND 1
#endif

namespace Vostrel::Skyrung::Game {

void GameSounds::Play(const std::string& soundName, float volume) {
#ifdef SKYRUNG_TMP_SOUND
    if (auto* player = Mossgard::Library::Common::StaticContainer::SoundPlayer()) player->PlaySound(soundName, volume);
#else
    (void)soundName;
    (void)volume;
#endif
}

} // namespace Vostrel::Skyrung::Game
