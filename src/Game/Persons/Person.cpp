/*
 * Gives characters their names and tells whether a raw number is one. ShopUtils builds its storage
 * keys from these names, so a renamed character no longer finds the flags stored under its old
 * name.
 */
#include "Game/Persons/Person.h"

namespace Vostrel::Skyrung::Game::Persons {

std::string PersonName(Person person) {
    switch (person) {
    case Person::None: return "None";
    case Person::Pink: return "Pink";
    case Person::Drunk: return "Drunk";
    case Person::Devil: return "Devil";
    case Person::Beard: return "Beard";
    case Person::Green: return "Green";
    case Person::Black: return "Black";
    case Person::IronMan: return "IronMan";
    case Person::Rubber: return "Rubber";
    case Person::Diver: return "Diver";
    case Person::Blue: return "Blue";
    }
    // A number cast to Person from outside the enumeration ends here: 42 gives "42".
    return std::to_string(static_cast<int32_t>(person));
}

bool IsPersonValue(int32_t value) {
    // Two bounds are enough only while the enumeration's numbers run from None to Blue without a
    // gap.
    return value >= static_cast<int32_t>(Person::None) && value <= static_cast<int32_t>(Person::Blue);
}

} // namespace Vostrel::Skyrung::Game::Persons
