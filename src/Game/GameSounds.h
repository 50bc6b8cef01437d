#pragma once
// The gameplay's sound effects, played through the container's sound player.
// A scene without the container (a test of one component) plays nothing.
#include <string>

namespace Vostrel::Skyrung::Game {

class GameSounds {
public:
    GameSounds() = delete;
    static void Play(const std::string& soundName, float volume);
};

} // namespace Vostrel::Skyrung::Game
