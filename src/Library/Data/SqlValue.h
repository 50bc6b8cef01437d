#pragma once
// A value bound to a positional "?" parameter of a statement, or read from a column.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {

using SqlValue = std::variant<std::monostate, int64_t, std::string>;   // monostate: NULL
using SqlParams = std::vector<SqlValue>;

} // namespace Vostrel::Mossgard::Library::Data
