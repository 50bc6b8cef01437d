// The properties parser: every case of its state machine in one table, its two
// error texts, repeated keys, encodings, and random input that must never
// crash or hang.
#include "Library/L10n/PropertiesUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using Vostrel::Mossgard::Library::L10n::PropertiesUtils;

namespace {

using Entries = std::map<std::string, std::string>;

// Copies the loaded table into a std::map, so a comparison looks at the content alone and a
// failure prints in key order, however the loaded table happens to iterate. An error thrown by
// Load passes straight through, so a case in the table below that is wrongly refused fails its
// test.
Entries Parse(const std::string& text) {
    PropertiesUtils::Properties props;
    PropertiesUtils::Load(props, text);
    return Entries(props.begin(), props.end());
}

// `input` is a std::string because some cases hold zero bytes. Such a case must give the length
// explicitly, since a bare literal would end at its first zero. `name` serves only to identify the
// case in a failure message.
struct Case {
    const char* name;
    std::string input;
    Entries expected;
};

class PropertiesCases : public ::testing::TestWithParam<Case> {};

// The whole map is compared, so an entry too many fails a case just as a missing or wrong one
// does.
TEST_P(PropertiesCases, GiveTheseEntries) {
    EXPECT_EQ(Parse(GetParam().input), GetParam().expected) << GetParam().name;
}

// Two levels of escaping meet here: "\\n" in C++ gives the parser a backslash and an n, while "\n"
// gives it a real line end. In "a=one \\\n    two" the backslash, the line end and the four spaces
// of indentation vanish, but the space before the backslash stays, giving "one two". Literals are
// split as in "\xC2\xA0" "b" because a hex escape would otherwise take the b as another digit. The
// UTF-16 LE case counts 8 bytes: the mark, then 61 00, 3D 00 and 1F 04, which is U+041F.
INSTANTIATE_TEST_SUITE_P(Table, PropertiesCases, ::testing::Values(
    Case{"equals", "key=value", {{"key", "value"}}},
    Case{"colon", "key:value", {{"key", "value"}}},
    Case{"spaces around equals", "key = value", {{"key", "value"}}},
    Case{"spaces around colon", "key : value", {{"key", "value"}}},
    Case{"spaces alone", "key value", {{"key", "value"}}},
    Case{"tab separates", "key\tvalue", {{"key", "value"}}},
    Case{"placeholder and trailing spaces", "menu_highscore = Best: {0}  \n", {{"menu_highscore", "Best: {0}  "}}},
    Case{"second separator is text", "a=b=c:d", {{"a", "b=c:d"}}},
    Case{"space separator then equals is skipped", "a = = b", {{"a", "= b"}}},
    Case{"white space inside the value stays", "a = one  two", {{"a", "one  two"}}},
    Case{"leading white space of a line", "   a=b", {{"a", "b"}}},
    Case{"key only", "lonely", {{"lonely", ""}}},
    Case{"key and separator only", "k=", {{"k", ""}}},
    Case{"separator alone gives the empty entry", "=", {{"", ""}}},
    Case{"separator alone on a line", "=\nx=y", {{"", ""}, {"x", "y"}}},
    Case{"blank lines give nothing", "\n\n  \n", {}},
    Case{"empty input", "", {}},
    Case{"hash comment", "# note\na=b", {{"a", "b"}}},
    Case{"bang comment", "! note\na=b", {{"a", "b"}}},
    Case{"indented comment", "   # note\na=b", {{"a", "b"}}},
    Case{"hash inside a value", "a=#1 pick", {{"a", "#1 pick"}}},
    Case{"hash inside a key", "a#b=c", {{"a#b", "c"}}},
    Case{"comment at the end without line end", "a=b\n# last", {{"a", "b"}}},
    Case{"last line without line end", "a=1\nb=2", {{"a", "1"}, {"b", "2"}}},
    Case{"CR line ends", "a=1\rb=2\r", {{"a", "1"}, {"b", "2"}}},
    Case{"CR LF line ends", "a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}},
    Case{"continued value", "a=one \\\n    two", {{"a", "one two"}}},
    Case{"continued value over CR LF", "a=one \\\r\n    two", {{"a", "one two"}}},
    Case{"continued value over CR", "a=one \\\r    two", {{"a", "one two"}}},
    Case{"continued key", "ke\\\n   y=v", {{"key", "v"}}},
    Case{"continuation keeps a comment sign", "a=x\\\n#y", {{"a", "x#y"}}},
    Case{"escapes", "a=\\t\\n\\r\\b\\f", {{"a", "\t\n\r\b\f"}}},
    Case{"escaped separators and spaces in a key", "a\\=b\\:c\\ d=e", {{"a=b:c d", "e"}}},
    Case{"escaped backslash", "a=c:\\\\dir", {{"a", "c:\\dir"}}},
    Case{"escaped other letter stands for itself", "a=\\q", {{"a", "q"}}},
    Case{"escape after a space-ended key", "key \\=x", {{"key", "=x"}}},
    Case{"escaped leading space of a value", "a=\\  b", {{"a", "  b"}}},
    Case{"unicode A", "a=\\u0041", {{"a", "A"}}},
    Case{"unicode e acute lower", "a=\\u00e9", {{"a", "é"}}},
    Case{"unicode e acute upper", "a=\\u00E9", {{"a", "é"}}},
    Case{"unicode Cyrillic", "a=\\u041F\\u0440\\u0438", {{"a", "При"}}},
    Case{"unicode surrogate pair", "a=\\uD83D\\uDE00", {{"a", "\xF0\x9F\x98\x80"}}},
    Case{"raw UTF-8 Cyrillic", "menu_play=Играть", {{"menu_play", "Играть"}}},
    Case{"trailing backslash adds U+0000", "a=b\\", {{"a", std::string("b\0", 2)}}},
    Case{"no-break space is white space", "a\xC2\xA0=\xC2\xA0" "b", {{"a", "b"}}},
    Case{"ideographic space is white space", "a\xE3\x80\x80" "b", {{"a", "b"}}},
    Case{"form feed is white space", "\fa=b", {{"a", "b"}}},
    Case{"UTF-8 byte-order mark", "\xEF\xBB\xBF" "a=b", {{"a", "b"}}},
    Case{"UTF-16 LE byte-order mark", std::string("\xFF\xFE" "a\0=\0\x1F\x04", 8), {{"a", "П"}}},
    Case{"UTF-16 BE byte-order mark", std::string("\xFE\xFF\0a\0=\x04\x1F", 8), {{"a", "П"}}},
    Case{"UTF-32 LE byte-order mark", std::string("\xFF\xFE\0\0" "a\0\0\0=\0\0\0" "b\0\0\0", 16), {{"a", "b"}}},
    Case{"UTF-32 BE byte-order mark", std::string("\0\0\xFE\xFF\0\0\0a\0\0\0=\0\0\0b", 16), {{"a", "b"}}},
    Case{"malformed UTF-8 becomes U+FFFD", "a=\xFF", {{"a", "\xEF\xBF\xBD"}}}));

// `keptBefore` is the full content of the table after the throw; it holds neither the failing
// entry nor those after it.
struct ErrorCase {
    const char* name;
    std::string input;
    std::string message;
    Entries keptBefore;
};

class PropertiesErrors : public ::testing::TestWithParam<ErrorCase> {};

// The table is declared outside the try block so that it can still be inspected after the throw.
// FAIL returns from the test at once, so the last check runs only when an error did come. An
// exception of another type is not caught here and fails the test by itself.
TEST_P(PropertiesErrors, StopWithTheirMessageKeepingWhatWasRead) {
    const ErrorCase& c = GetParam();
    PropertiesUtils::Properties props;
    try {
        PropertiesUtils::Load(props, c.input);
        FAIL() << c.name << ": no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
    EXPECT_EQ(Entries(props.begin(), props.end()), c.keptBefore) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, PropertiesErrors, ::testing::Values(
    ErrorCase{"illegal character", "ok=1\na=\\u00g1\nb=2", "Invalid Unicode sequence: illegal character", {{"ok", "1"}}},
    ErrorCase{"escape cut by the line end", "a=\\u00\n", "Invalid Unicode sequence: illegal character", {}},
    ErrorCase{"input ends after two digits", "ok=1\na=\\u00", "Invalid Unicode sequence: expected format \\uxxxx", {{"ok", "1"}}},
    ErrorCase{"input ends after the u", "a=\\u", "Invalid Unicode sequence: expected format \\uxxxx", {}},
    ErrorCase{"repeated key", "a=1\nb=2\na=3\nc=4", "a text with the key 'a' has already been read", {{"a", "1"}, {"b", "2"}}}));

// Both loads share one table, and the repeat is looked up in that table rather than among the keys
// of the current text. `menu_shop` stands before the repeat and stays, so a refused load is not
// rolled back: a caller can be left with part of a file.
TEST(PropertiesUtilsTest, AKeyAlreadyInTheTableFromAnotherFileIsRefused) {
    PropertiesUtils::Properties props;
    PropertiesUtils::Load(props, "menu_play=Play\n");
    EXPECT_THROW(PropertiesUtils::Load(props, "menu_shop=Shop\nmenu_play=Again\n"), std::invalid_argument);
    EXPECT_EQ(props.at("menu_play"), "Play");
    EXPECT_EQ(props.at("menu_shop"), "Shop");
}

// One line of 5103 characters: 100 for the key, 3 for the separator and 5000 for the value. Both
// parts must come back uncut.
TEST(PropertiesUtilsTest, LongEntriesGrowTheBuffer) {
    std::string key(100, 'k'), value(5000, 'v');
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Parse(key + " = " + value), (Entries{{key, value}}));
}

// The overload that takes a stream must store its entries just as the one that takes a string
// does.
TEST(PropertiesUtilsTest, ReadsAStream) {
    std::istringstream in("a = 1\nb = 2\n");
    PropertiesUtils::Properties props;
    PropertiesUtils::Load(props, in);
    EXPECT_EQ(props.size(), 2u);
}

// Random bytes, and random mixes of the characters that steer the parser,
// never crash or hang: each input either parses or fails with an argument error.
TEST(PropertiesUtilsTest, RandomInputNeverCrashesOrHangs) {
    // The standard fixes the output of mt19937 for a given seed, so a failing round comes back on
    // the next run.
    std::mt19937 rng(20240611);
    // The literal holds three backslashes followed by a u, so 3 of its 40 bytes start an escape
    // and escapes turn up often. The bytes above 0x7F are picked one at a time, so whole
    // characters and byte-order marks form only by chance and broken UTF-8 is common.
    const std::string alphabet = "ab =:#!\\\\\\u0123456789aAfFgG\r\n\t \xC2\xA0\xD0\x9F\xEF\xBB\xBF\xFF\xFE";
    int parsed = 0, refused = 0;
    for (int round = 0; round < 4000; ++round) {
        // Lengths run from 0 to 199, so the empty input can occur as well.
        size_t len = rng() % 200;
        std::string input;
        // Even rounds use raw bytes and odd rounds the alphabet, 2000 of each. Raw bytes rarely
        // form a full escape, which is what the alphabet is for.
        bool rawBytes = round % 2 == 0;
        for (size_t i = 0; i < len; ++i)
            input += rawBytes ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
        PropertiesUtils::Properties props;
        try {
            PropertiesUtils::Load(props, input);
            ++parsed;
        } catch (const std::invalid_argument&) {
            // Only this type counts as a refusal; an exception of another type leaves the loop and
            // fails the test.
            ++refused;
        }
        // This also runs after a refusal, so the entries stored before the error are checked too.
        for (auto& [k, v] : props) {
            // Keys and values come out as valid UTF-8 (a trailing U+0000 aside).
            auto decoded = PropertiesUtils::Decode(k + v);
            for (char16_t c : decoded) ASSERT_NE(c, 0xFFFE);
        }
    }
    // Both outcomes must occur, or the run would have tried only one side of the parser.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
