#pragma once
// The shop's fixed catalogue, in shop order: Blue 0, Pink 1, Drunk 5, Black 10,
// Green 25, Beard 50, Devil 100, Rubber 250, Diver 500, IronMan 1000 coins.
#include "Game/Products/PersonShopItem.h"

#include <vector>

namespace Vostrel::Skyrung::Game::Products {

class PersonShopItemsContainer {
public:
    PersonShopItemsContainer() = delete;

    // The catalogue, built once before first use.
    static const std::vector<PersonShopItem>& Items();
    // A new list of the entries in shop order; changing it leaves the catalogue as it is.
    static std::vector<PersonShopItem> GetAll();
    // The entry of the person; nullptr when the person is not sold (None).
    static const PersonShopItem* Get(Game::Persons::Person person);
};

} // namespace Vostrel::Skyrung::Game::Products
