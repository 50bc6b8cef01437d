#pragma once
// The playable characters. None is no character; Blue is the default one.
#include <cstdint>
#include <optional>
#include <string>

namespace Vostrel::Skyrung::Game::Persons {

enum class Person : int32_t {
    None = 0,
    Pink = 1,
    Drunk = 2,
    Devil = 3,
    Beard = 4,
    Green = 5,
    Black = 6,
    IronMan = 7,
    Rubber = 8,
    Diver = 9,
    Blue = 10,
};

// The value's name as spelled in the enumeration ("IronMan"); the number for one that names no value.
std::string PersonName(Person person);
// Whether `value` is the number of one of the enumeration's values (None included).
bool IsPersonValue(int32_t value);

} // namespace Vostrel::Skyrung::Game::Persons
