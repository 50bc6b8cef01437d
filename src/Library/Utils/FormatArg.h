#pragma once
// One argument of a composite format: an integer, a floating-point number, a
// truth value or a text. Integers of every width, floats, doubles, bools and
// strings convert to it implicitly, so callers write Format("{0}", {42, "x"}).
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Vostrel::Mossgard::Library::Utils {

class FormatArg {
public:
    using Value = std::variant<int64_t, uint64_t, float, double, bool, std::string>;

    template <std::signed_integral T>
        requires(!std::same_as<T, char>)
    FormatArg(T v) : _value(static_cast<int64_t>(v)) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T v) : _value(static_cast<uint64_t>(v)) {}
    FormatArg(float v) : _value(v) {}
    FormatArg(double v) : _value(v) {}
    FormatArg(bool v) : _value(v) {}
    FormatArg(char c) : _value(std::string(1, c)) {}
    FormatArg(const char* s) : _value(std::string(s ? s : "")) {}
    FormatArg(std::string s) : _value(std::move(s)) {}
    FormatArg(std::string_view s) : _value(std::string(s)) {}

    const Value& Get() const { return _value; }
    bool operator==(const FormatArg&) const = default;

private:
    Value _value;
};

} // namespace Vostrel::Mossgard::Library::Utils
