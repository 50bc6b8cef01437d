#pragma once
// One playable character and the name of its skin in the character skeleton asset.
#include "Game/Persons/Person.h"

#include <string>

namespace Vostrel::Skyrung::Game::Persons {

class PersonItem {
public:
    PersonItem(Game::Persons::Person person, std::string animSkinName)
        : _person(person), _animSkinName(std::move(animSkinName)) {}

    Game::Persons::Person Person() const { return _person; }
    const std::string& AnimSkinName() const { return _animSkinName; }

private:
    Game::Persons::Person _person;
    std::string _animSkinName;
};

} // namespace Vostrel::Skyrung::Game::Persons
