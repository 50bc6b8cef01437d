#pragma once
// Raised by CompositeFormat for a malformed format: a stray brace, an
// unclosed placeholder, an index with no argument, an unsupported number format.
#include <stdexcept>
#include <string>

namespace Vostrel::Mossgard::Library::Utils {

class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Vostrel::Mossgard::Library::Utils
