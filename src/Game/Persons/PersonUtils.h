#pragma once
// The character the player plays with, stored through DataHelper.
#include "Game/Persons/Person.h"

namespace Vostrel::Skyrung::Game::Persons {

class PersonUtils {
public:
    static constexpr const char* CurrPersonPref = "PersonUtils.curr_person_";

    PersonUtils() = delete;

    // The chosen character; Blue when none was chosen or the stored value names no character.
    static Person GetCurrentPerson();
    static void SetCurrentPerson(Person person);
};

} // namespace Vostrel::Skyrung::Game::Persons
