/*
 * Holds the fixed table that pairs each listed character with its skin name, and serves it as a
 * whole, by character or as a copy.
 */
#include "App/Game/Persons/PersonItemsContainer.h"

namespace Vostrel::Skyrung::App::Game::Persons {

// Skin names of the character skeleton asset, one per character.
const std::vector<PersonItem>& PersonItemsContainer::Items() {
    // Built on the first call and kept until the program ends, so the pointers Get returns into it
    // stay valid.
    static const std::vector<PersonItem> items{
        {Person::Blue, "blue"},     {Person::Pink, "pink"},   {Person::Drunk, "drunk"},
        {Person::Black, "black"},   {Person::Green, "green"}, {Person::Beard, "beard"},
        {Person::Devil, "devil"},   {Person::Rubber, "rubber"}, {Person::Diver, "diver"},
        {Person::IronMan, "ironman"},
    };
    return items;
}

const PersonItem* PersonItemsContainer::Get(Person person) {
    for (auto& item : Items())
        if (item.Person() == person) return &item;
    // Reached for a character without a row in the table, so callers must test for null.
    return nullptr;
}

std::vector<PersonItem> PersonItemsContainer::GetAll() { return Items(); }

} // namespace Vostrel::Skyrung::App::Game::Persons
