#pragma once
// A sound recipe that cannot be read: the message names the file, the sound,
// the place in it and what is wrong.
#include <stdexcept>
#include <string>

namespace Engine {

class SoundRecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Engine
