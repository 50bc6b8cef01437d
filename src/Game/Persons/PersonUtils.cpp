#include "Game/Persons/PersonUtils.h"

#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"

#include <stdexcept>

namespace Vostrel::Skyrung::Game::Persons {
namespace {

// A missing store is an error the engine reports, not a crash.
Mossgard::Library::Data::DataHelper& Data() { return Mossgard::Library::Common::StaticContainer::RequireDataHelper("PersonUtils"); }

} // namespace

Person PersonUtils::GetCurrentPerson() {
    // The low 32 bits of the stored value.
    auto v = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Data().GetLong(CurrPersonPref))));
    if (IsPersonValue(v) && v != static_cast<int32_t>(Person::None)) return static_cast<Person>(v);
    return Person::Blue;
}

void PersonUtils::SetCurrentPerson(Person person) {
    Data().SetLong(CurrPersonPref, static_cast<int64_t>(static_cast<int32_t>(person)));
}

} // namespace Vostrel::Skyrung::Game::Persons
