#pragma once
// The table of playable characters and their skins, in a fixed order: Blue,
// Pink, Drunk, Black, Green, Beard, Devil, Rubber, Diver, IronMan.
#include "Game/Persons/PersonItem.h"

#include <vector>

namespace Vostrel::Skyrung::Game::Persons {

class PersonItemsContainer {
public:
    PersonItemsContainer() = delete;

    // The table, built once before first use.
    static const std::vector<PersonItem>& Items();
    // The entry of the person; nullptr for None or a value outside the table.
    static const PersonItem* Get(Person person);
    // A new list of the table's entries, in table order.
    static std::vector<PersonItem> GetAll();
};

} // namespace Vostrel::Skyrung::Game::Persons
