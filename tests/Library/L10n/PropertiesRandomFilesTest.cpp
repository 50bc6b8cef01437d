// Seeded random property files: random entries (any characters, separators,
// escapes, continuations, comments, blank lines, line ends and encodings) are
// written out the way a translator could write them, and the parser must
// read back exactly those entries. A second run breaks one entry of each file
// (a malformed escape or a repeated key) and checks that the load stops with
// the right error, keeping exactly the entries before the broken one.
#include "Library/L10n/PropertiesUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using Vostrel::Mossgard::Library::L10n::PropertiesUtils;

namespace {

using Entries = std::map<std::string, std::string>;

std::string Utf8(const std::u32string& s) {
    std::u16string units;
    for (char32_t c : s) {
        if (c >= 0x10000) {
            char32_t v = c - 0x10000;
            units += static_cast<char16_t>(0xD800 + (v >> 10));
            units += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    return PropertiesUtils::ToUtf8(units);
}

bool IsWhite(char32_t c) {
    return c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

class FileWriter {
public:
    explicit FileWriter(uint32_t seed) : _rng(seed) {}

    int Pick(int n) { return static_cast<int>(_rng() % static_cast<uint32_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }

    // A character of a key or a value: mostly letters, often the characters
    // that steer the parser, sometimes white space, controls and other scripts.
    char32_t RandomChar() {
        static const std::u32string pool =
            U"abcdefghijklmnopqrstuvwxyzABCXYZ0123456789_.,;?-+*/()[]<>'\"{}"
            U"=:#!\\ \t\f\n\r\b"
            U"\u00e9\u00fc\u041f\u0440\u0438\u0432\u0435\u0442\u00a0\u0085\u2028\u3000\u2003"
            U"\U0001F600\U00010348\u0000\u0001\u007f\uFEFF";
        return pool[static_cast<size_t>(Pick(static_cast<int>(pool.size())))];
    }

    std::u32string RandomText(int maxLength) {
        std::u32string s;
        int n = Pick(maxLength + 1);
        for (int i = 0; i < n; ++i) s += RandomChar();
        return s;
    }

    // One character written as a \u escape (two for a character beyond U+FFFF).
    std::string UnicodeEscape(char32_t c) {
        auto one = [this](uint32_t unit) {
            static const char* lower = "0123456789abcdef";
            static const char* upper = "0123456789ABCDEF";
            const char* digits = Chance(50) ? lower : upper;
            std::string out = "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
            return out;
        };
        if (c >= 0x10000) {
            char32_t v = c - 0x10000;
            return one(0xD800 + (v >> 10)) + one(0xDC00 + (v & 0x3FF));
        }
        return one(c);
    }

    // One character as the file holds it. `mustEscape` when the character
    // written raw would be read as syntax at this place.
    std::string Char(char32_t c, bool mustEscape) {
        switch (c) {
        case U'\n': return Chance(80) ? "\\n" : UnicodeEscape(c);
        case U'\r': return Chance(80) ? "\\r" : UnicodeEscape(c);
        case U'\t': if (mustEscape || Chance(30)) return Chance(70) ? "\\t" : UnicodeEscape(c); break;
        case U'\f': if (mustEscape || Chance(30)) return Chance(70) ? "\\f" : UnicodeEscape(c); break;
        case U'\b': return Chance(50) ? "\\b" : UnicodeEscape(c);
        case U'\\': return "\\\\";
        default: break;
        }
        if (Chance(10)) return UnicodeEscape(c);
        bool plainEscape = c < 0x80 && c != U'b' && c != U'f' && c != U'n' && c != U'r' && c != U't' &&
                           c != U'u' && c > 0x20;
        if (c == U' ' && (mustEscape || Chance(20))) return "\\ ";
        if (mustEscape) return plainEscape ? "\\" + Utf8(std::u32string(1, c)) : UnicodeEscape(c);
        if (plainEscape && Chance(5)) return "\\" + Utf8(std::u32string(1, c));
        return Utf8(std::u32string(1, c));
    }

    std::string LineEnd() {
        switch (Pick(3)) {
        case 0: return "\n";
        case 1: return "\r";
        default: return "\r\n";
        }
    }

    std::string Indent() {
        static const char* indents[] = {"", " ", "    ", "\t", " \t ", "\f"};
        return indents[Pick(6)];
    }

    // A backslash line end with the next line's indentation, now and then.
    std::string MaybeContinuation(bool& continued) {
        continued = Chance(6);
        return continued ? "\\" + LineEnd() + Indent() : std::string();
    }

    // One logical entry, without its line end. A "#" or "!" before the entry's
    // first character that is not a \u escape would start a comment, so it is
    // escaped there.
    std::string Entry(const std::u32string& key, const std::u32string& value) {
        std::string out = Indent();
        bool stored = false;
        auto put = [&](char32_t c, bool syntax) {
            bool comment = !stored && (c == U'#' || c == U'!');
            std::string token = Char(c, syntax || comment);
            if (token.rfind("\\u", 0) != 0) stored = true;
            out += token;
        };
        for (size_t i = 0; i < key.size(); ++i) {
            bool continued = false;
            if (i > 0) out += MaybeContinuation(continued);
            char32_t c = key[i];
            put(c, IsWhite(c) || c == U'=' || c == U':');
        }
        // The separator. White space alone separates only a key that is not empty.
        static const char* separators[] = {"=", ":", " = ", " : ", "\t=\t", "  :", "=  ", " ", "\t"};
        int choice = key.empty() ? Pick(7) : Pick(9);
        out += separators[choice];
        bool spaceOnly = choice >= 7;
        for (size_t i = 0; i < value.size(); ++i) {
            bool continued = false;
            if (!key.empty() || i > 0) out += MaybeContinuation(continued);
            char32_t c = value[i];
            bool first = i == 0 || continued;
            put(c, (first && IsWhite(c)) || (i == 0 && spaceOnly && (c == U'=' || c == U':')));
        }
        return out;
    }

    // Lines that give nothing: blank, white space only, comments.
    std::string Filler() {
        switch (Pick(4)) {
        case 0: return LineEnd();
        case 1: return Indent() + " " + LineEnd();
        default: {
            std::string comment = Indent() + (Chance(50) ? "#" : "!");
            for (char32_t c : RandomText(30))
                if (c != U'\r' && c != U'\n' && c != 0x85 && c != 0x2028) comment += Utf8(std::u32string(1, c));
            return comment + LineEnd();
        }
        }
    }

    // The file in one of the encodings the parser takes. A file that starts
    // with the bytes of a byte-order mark gets one, and UTF-16 LE is not used
    // for a file that starts with U+0000 (its mark would read as UTF-32).
    std::string Encode(const std::string& utf8) {
        int kind = Pick(4);
        if (kind == 0) return utf8.rfind("\xEF\xBB\xBF", 0) == 0 ? "\xEF\xBB\xBF" + utf8 : utf8;
        if (kind == 1) return "\xEF\xBB\xBF" + utf8;
        std::u16string units = PropertiesUtils::Decode("\xEF\xBB\xBF" + utf8);
        bool bigEndian = kind == 3 || (!units.empty() && units[0] == 0);
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t u : units) {
            char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            out += bigEndian ? hi : lo;
            out += bigEndian ? lo : hi;
        }
        return out;
    }

    // Random entries with distinct keys; the first may have an empty key.
    std::vector<std::pair<std::u32string, std::u32string>> RandomEntries(int maxCount) {
        std::vector<std::pair<std::u32string, std::u32string>> entries;
        std::set<std::u32string> keys;
        int n = Pick(maxCount + 1);
        for (int i = 0; i < n; ++i) {
            std::u32string key = Chance(3) ? std::u32string() : RandomText(12);
            if (!keys.insert(key).second) continue;
            entries.emplace_back(key, RandomText(40));
        }
        return entries;
    }

private:
    std::mt19937 _rng;
};

Entries Expected(const std::vector<std::pair<std::u32string, std::u32string>>& entries, size_t count) {
    Entries out;
    for (size_t i = 0; i < count && i < entries.size(); ++i) out[Utf8(entries[i].first)] = Utf8(entries[i].second);
    return out;
}

TEST(PropertiesRandomFilesTest, WrittenEntriesReadBackExactly) {
    FileWriter w(0x5C1E5EEDu);
    for (int round = 0; round < 3000; ++round) {
        auto entries = w.RandomEntries(12);
        std::string text;
        bool fillerAtEnd = w.Chance(20);
        for (size_t i = 0; i < entries.size(); ++i) {
            while (w.Chance(30)) text += w.Filler();
            text += w.Entry(entries[i].first, entries[i].second);
            // The last entry may end the file without a line end.
            if (i + 1 < entries.size() || fillerAtEnd || w.Chance(50)) text += w.LineEnd();
        }
        if (fillerAtEnd) text += w.Filler();
        std::string file = w.Encode(text);

        PropertiesUtils::Properties props;
        ASSERT_NO_THROW(PropertiesUtils::Load(props, file)) << "round " << round << ":\n" << text;
        ASSERT_EQ(Entries(props.begin(), props.end()), Expected(entries, entries.size()))
            << "round " << round << ":\n" << text;
    }
}

TEST(PropertiesRandomFilesTest, ABrokenEntryStopsTheLoadKeepingTheEntriesBeforeIt) {
    FileWriter w(20240917u);
    int illegal = 0, unfinished = 0, repeated = 0;
    for (int round = 0; round < 2000; ++round) {
        auto entries = w.RandomEntries(10);
        if (entries.empty()) entries.emplace_back(U"first", U"1");
        size_t broken = static_cast<size_t>(w.Pick(static_cast<int>(entries.size()) + 1));
        int fault = w.Pick(3);
        // An unfinished escape can only end the input.
        if (fault == 1) broken = entries.size();

        std::string text, message;
        for (size_t i = 0; i <= entries.size(); ++i) {
            if (i == broken) {
                std::string badKey = "broken" + std::to_string(round);
                if (fault == 0) {
                    const char* bad[] = {"\\u00G1", "\\uZ", "\\u12 4", "\\u-001", "\\u00\n"};
                    text += badKey + " = ok " + bad[w.Pick(5)] + " rest" + w.LineEnd();
                    message = "Invalid Unicode sequence: illegal character";
                    ++illegal;
                } else if (fault == 1) {
                    const char* bad[] = {"\\u", "\\u0", "\\u04", "\\u041"};
                    text += badKey + " = ok " + bad[w.Pick(4)];
                    message = "Invalid Unicode sequence: expected format \\uxxxx";
                    ++unfinished;
                } else {
                    text += w.Entry(entries[0].first, U"again") + w.LineEnd();
                    message = "a text with the key '" + Utf8(entries[0].first) + "' has already been read";
                    ++repeated;
                }
            }
            if (i == entries.size() || (fault == 1 && i >= broken)) continue;
            while (w.Chance(20)) text += w.Filler();
            text += w.Entry(entries[i].first, entries[i].second) + w.LineEnd();
        }
        // The entries before the broken one; a repeated first key is read in
        // its broken form and stops the load at the original.
        Entries expected = Expected(entries, broken);
        if (fault == 2 && broken == 0) expected = {{Utf8(entries[0].first), "again"}};

        PropertiesUtils::Properties props;
        std::string file = w.Encode(text);
        try {
            PropertiesUtils::Load(props, file);
            FAIL() << "round " << round << ": no error\n" << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message) << "round " << round << ":\n" << text;
        }
        ASSERT_EQ(Entries(props.begin(), props.end()), expected) << "round " << round << ":\n" << text;
    }
    EXPECT_GT(illegal, 0);
    EXPECT_GT(unfinished, 0);
    EXPECT_GT(repeated, 0);
}

} // namespace
