#pragma once
// Ownership of the characters, stored through DataHelper as 1 or 0 under
// "ProductUtils.own_" + the character's name. Blue is always owned, and every
// character can be bought.
#include "Engine/Core/Event.h"
#include "Game/Persons/Person.h"

#include <string>

namespace Vostrel::Skyrung::Game::Products {

class ShopUtils {
public:
    static constexpr const char* PurchasedPrefPrefix = "ProductUtils.own_";
    static constexpr const char* UnlockedPrefPrefix = "ProductUtils.unlocked_";

    ShopUtils() = delete;

    // True for Blue without reading anything; otherwise whether the stored flag is above 0.
    static bool IsProductOwn(Game::Persons::Person person);
    // Stores the flag, then raises OwnershipChanged with the person.
    static void SetProductOwn(Game::Persons::Person person, bool own);
    // Raised after each change of a character's ownership, with the value already stored.
    static Engine::Event<Game::Persons::Person> OwnershipChanged;
    // True for every person: there is no locked state in the shop.
    static bool IsProductUnlocked(Game::Persons::Person person);
    // Stores the unlock flag (nothing reads it).
    static void SetProductUnlocked(Game::Persons::Person person, bool unlocked);
};

} // namespace Vostrel::Skyrung::Game::Products
