#pragma once
// One entry of the shop's catalogue: the character sold, the text keys of its
// name and description, its skin in the character skeleton asset, its price.
#include "Game/Persons/Person.h"

#include <cstdint>
#include <string>

namespace Vostrel::Skyrung::Game::Products {

struct PersonShopItem {
    PersonShopItem(Game::Persons::Person person, std::string nameKey, std::string descriptionKey,
                   std::string animSkinName, int64_t price)
        : Person(person), NameKey(std::move(nameKey)), DescriptionKey(std::move(descriptionKey)),
          AnimSkinName(std::move(animSkinName)), Price(price) {}

    Game::Persons::Person Person;
    std::string NameKey;          // text key of the name
    std::string DescriptionKey;   // text key of the description
    std::string AnimSkinName;     // the same skin the persons table gives the character
    int64_t Price;                // in coins
};

} // namespace Vostrel::Skyrung::Game::Products
