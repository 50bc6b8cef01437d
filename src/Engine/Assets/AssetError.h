#pragma once
// An asset that cannot be found or read; the message names the file and what is wrong.
#include <stdexcept>

namespace Engine {

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Engine
