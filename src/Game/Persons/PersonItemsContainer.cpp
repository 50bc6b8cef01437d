/*
 * Holds the single table that ties characters to skin names; both lookups go through Items, so the
 * table exists by the time either reads it.
 */
#include "Game/Persons/PersonItemsContainer.h"

namespace Vostrel::Skyrung::Game::Persons {

// Skin names of the character skeleton asset, one per character.
const std::vector<PersonItem>& PersonItemsContainer::Items() {
    static const std::vector<PersonItem> items{
        {Person::Blue, "Blue"},     {Person::Pink, "Pink"},   {Person::Drunk, "Drunk"},
        {Person::Black, "Black"},   {Person::Green, "Green"}, {Person::Beard, "Beard"},
        {Person::Devil, "Devil"},   {Person::Rubber, "Rubber"}, {Person::Diver, "Diver"},
        {Person::IronMan, "IronMan"},
    };
    return items;
}

// Searches the table from the front. The pointer leads into the static table, which is never
// changed, so it stays valid between calls.
const PersonItem* PersonItemsContainer::Get(Person person) {
    for (auto& item : Items())
        if (item.Person() == person) return &item;
    return nullptr;
}

std::vector<PersonItem> PersonItemsContainer::GetAll() { return Items(); }

} // namespace Vostrel::Skyrung::Game::Persons
