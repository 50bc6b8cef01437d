/*
 * Keeps the ownership and unlock flags of the characters in the data store. A key is a prefix plus
 * PersonName, so Pink's ownership is under "ProductUtils.own_Pink".
 */
#include "Game/Products/ShopUtils.h"

#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"

#include <stdexcept>

namespace Vostrel::Skyrung::Game::Products {
namespace {

using Game::Persons::Person;

// A missing store is an error the engine reports, not a crash.
Mossgard::Library::Data::DataHelper& Data() { return Mossgard::Library::Common::StaticContainer::RequireDataHelper("ShopUtils"); }

} // namespace

Engine::Event<Person> ShopUtils::OwnershipChanged;

bool ShopUtils::IsProductOwn(Person person) {
    if (person == Person::Blue) return true;
    return Data().GetLong(PurchasedPrefPrefix + Game::Persons::PersonName(person)) > 0;
}

// For Blue the flag is stored and announced too, but IsProductOwn goes on answering true.
void ShopUtils::SetProductOwn(Person person, bool own) {
    Data().SetLong(PurchasedPrefPrefix + Game::Persons::PersonName(person), own ? 1 : 0);
    // Raised on every call, even when the flag already had this value.
    OwnershipChanged.Raise(person);
}

bool ShopUtils::IsProductUnlocked(Person) { return true; }

void ShopUtils::SetProductUnlocked(Person person, bool unlocked) {
    Data().SetLong(UnlockedPrefPrefix + Game::Persons::PersonName(person), unlocked ? 1 : 0);
}

} // namespace Vostrel::Skyrung::Game::Products
