/*
 * Builds the shop's price list on top of the persons table. Prices and text keys are written here,
 * while each skin name is looked up in PersonItemsContainer, so a skin is changed in one place
 * only. The first call of Items builds the persons table too, through Entry.
 */
#include "Game/Products/PersonShopItemsContainer.h"

#include "Game/Persons/PersonItemsContainer.h"

namespace Vostrel::Skyrung::Game::Products {
namespace {

using Game::Persons::Person;

// A person without a row in the persons table gets an empty skin name instead of an error, so a
// new character needs its row there as well as its line in the catalogue.
PersonShopItem Entry(Person person, const char* nameKey, const char* descriptionKey, int64_t price) {
    const auto* item = Game::Persons::PersonItemsContainer::Get(person);
    return PersonShopItem(person, nameKey, descriptionKey, item ? item->AnimSkinName() : std::string(), price);
}

} // namespace

const std::vector<PersonShopItem>& PersonShopItemsContainer::Items() {
    static const std::vector<PersonShopItem> items{
        Entry(Person::Blue, "person_blue_name", "person_blue_description", 0),
        Entry(Person::Pink, "person_pink_name", "person_pink_description", 1),
        Entry(Person::Drunk, "person_drunk_name", "person_drunk_description", 5),
        Entry(Person::Black, "person_black_name", "person_black_description", 10),
        Entry(Person::Green, "person_green_name", "person_green_description", 25),
        Entry(Person::Beard, "person_beard_name", "person_beard_description", 50),
        Entry(Person::Devil, "person_devil_name", "person_devil_description", 100),
        Entry(Person::Rubber, "person_rubber_name", "person_rubber_description", 250),
        Entry(Person::Diver, "person_diver_name", "person_diver_description", 500),
        Entry(Person::IronMan, "person_ironman_name", "person_ironman_description", 1000),
    };
    return items;
}

std::vector<PersonShopItem> PersonShopItemsContainer::GetAll() { return Items(); }

// Compares the stored Person of each entry. The result points into the static catalogue, so
// callers must not delete it.
const PersonShopItem* PersonShopItemsContainer::Get(Game::Persons::Person person) {
    for (auto& item : Items())
        if (item.Person == person) return &item;
    return nullptr;
}

} // namespace Vostrel::Skyrung::Game::Products
