#pragma once
// The achievement rules: which identifiers a finished run, the world reached,
// the money and the characters owned earn. Every identifier whose condition
// holds is reported, each time the rules run, as SendAchiev(id, 1); the
// game-services facade drops reports while signed out and repeats of an
// achievement already confirmed complete.
#include "Game/Persons/Person.h"
#include "Game/Skin.h"

#include <cstdint>

namespace Vostrel::Skyrung::Game {

class AchievsUtils {
public:
    AchievsUtils() = delete;

    // The floors of the run, then the height of the whole climb, then the character played.
    static void OnStackUp(int64_t curerntStacks, int64_t storyStacks, Game::Persons::Person person);
    // The world the run ended in (the mine also reports the hell below it).
    static void OnSkinChange(Skin skin);
    // The player's money after the run.
    static void OnGetCoin(int64_t coinsCount);
    // A character owned, then the full collection when every character is owned.
    static void OnPersonOwn(Game::Persons::Person person);

    // The identifier of a character owned or played; nullptr for Blue and None.
    static const char* OwnedAchiev(Game::Persons::Person person);
    static const char* PlayedAchiev(Game::Persons::Person person);
};

} // namespace Vostrel::Skyrung::Game
