#pragma once
// Reads the properties text format: one "key = value" entry per logical line,
// with "#" and "!" comment lines, backslash escapes (\n, \t, \uXXXX, ...),
// backslash line continuations and LF, CR or CR LF line ends. The bytes are
// UTF-8 unless a byte-order mark says UTF-16 or UTF-32.
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Vostrel::Mossgard::Library::L10n {

class PropertiesUtils {
public:
    PropertiesUtils() = delete;

    // The parser's states.
    static constexpr int None = 0;
    static constexpr int Slash = 1;
    static constexpr int Unicode = 2;
    static constexpr int Continue = 3;
    static constexpr int KeyDone = 4;
    static constexpr int Ignore = 5;

    using Properties = std::unordered_map<std::string, std::string>;

    // Parses the whole input and adds every entry to `properties`. A key that
    // `properties` already holds fails with std::invalid_argument; a malformed
    // \u escape fails with std::invalid_argument carrying "Invalid Unicode
    // sequence: illegal character" or "Invalid Unicode sequence: expected
    // format \uxxxx". Entries read before a failure stay in `properties`.
    static void Load(Properties& properties, std::string_view bytes);
    static void Load(Properties& properties, std::istream& stream);

    // The input as UTF-16 code units, decoded by its byte-order mark (UTF-8 by
    // default); malformed sequences become U+FFFD.
    static std::u16string Decode(std::string_view bytes);
    // UTF-16 code units as UTF-8; a lone surrogate becomes U+FFFD.
    static std::string ToUtf8(std::u16string_view text);
};

} // namespace Vostrel::Mossgard::Library::L10n
