#pragma once
// The audio device cannot be opened (no sound server, no driver, no device).
// Its message is one line that says so and why.
#include <stdexcept>
#include <string>

namespace Engine {

class AudioDeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Engine
