#pragma once
// Numbered-placeholder formatting, the one formatter of every widget and log
// line: "{0}" is replaced by the text of argument 0, "{0:00}" pads a number to
// two digits, "{1,5}" right-aligns in five characters, "{{" and "}}" stand for
// single braces. A stray brace, an unclosed placeholder, an index with no
// argument or an unsupported number format raises FormatError.
//
// Number formats: "0", "00", "#.##", "0.0" (digit patterns, with "," for
// grouping and a literal prefix or suffix); "D<n>" (at least n digits), "F<n>"
// (n decimals), "N<n>" (grouped, n decimals), "X<n>"/"x<n>" (hexadecimal),
// "G" (the plain text). Text and truth-value arguments ignore the format.
#include "Library/Utils/FormatArg.h"
#include "Library/Utils/FormatError.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vostrel::Mossgard::Library::Utils {

class CompositeFormat {
public:
    CompositeFormat() = delete;

    static std::string Format(std::string_view format, std::span<const FormatArg> args);
    static std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
        return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
    }
    static std::string Format(std::string_view format, const std::vector<FormatArg>& args) {
        return Format(format, std::span<const FormatArg>(args.data(), args.size()));
    }

    // The plain text of one argument: decimal integers without grouping, the
    // shortest text that reads back as the same float or double, True or False.
    static std::string ToString(const FormatArg& arg);
    // The text of one argument under a number format (see above); "" is ToString.
    static std::string FormatValue(const FormatArg& arg, std::string_view numberFormat);
};

} // namespace Vostrel::Mossgard::Library::Utils
