/*
 * Looks the player up in the container on each call, so callers keep no pointer to it.
 */
#include "Game/GameSounds.h"

#include "Library/Common/SoundPlayer.h"
#include "Library/Common/StaticContainer.h"

namespace Vostrel::Skyrung::Game {

void GameSounds::Play(const std::string& soundName, float volume) {
    if (auto* player = Mossgard::Library::Common::StaticContainer::SoundPlayer()) player->PlaySound(soundName, volume);
}

} // namespace Vostrel::Skyrung::Game
