// Numbered-placeholder formatting: placeholders, number formats, braces and errors.
#include "Library/Utils/CompositeFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using Vostrel::Mossgard::Library::Utils::CompositeFormat;
using Vostrel::Mossgard::Library::Utils::FormatArg;
using Vostrel::Mossgard::Library::Utils::FormatError;

namespace {

// One row serves both tables below. In the first, expected is the whole output; in the error table
// it is only a fragment of the exception's message.
struct Case {
    std::string format;
    std::vector<FormatArg> args;
    std::string expected;
};

class CompositeFormatCases : public ::testing::TestWithParam<Case> {};

// The format is streamed after the comparison, so a failing row can be told from its neighbours in
// the log.
TEST_P(CompositeFormatCases, GivesTheExpectedText) {
    const Case& c = GetParam();
    EXPECT_EQ(CompositeFormat::Format(c.format, c.args), c.expected) << c.format;
}

// Rows worth knowing before a change: F0 turns 2.5 into 3, so a half goes away from zero, while
// MathA::Round gives 2. With F1, -0.04 rounds to zero and loses its sign. A width is a minimum:
// {0,3} leaves the longer word whole. The lowest int64 is written as a subtraction because
// 9223372036854775808 does not fit a signed literal.
INSTANTIATE_TEST_SUITE_P(Table, CompositeFormatCases, ::testing::Values(
    Case{"plain text", {}, "plain text"},
    Case{"Score: {0}", {42}, "Score: 42"},
    Case{"{1} before {0}", {"a", "b"}, "b before a"},
    Case{"{0}{0}", {7}, "77"},
    Case{"{0:00}:{1:00}", {5, 7}, "05:07"},
    Case{"{0:00}:{1:00}:{2:00}", {int64_t{1}, int64_t{29}, int64_t{59}}, "01:29:59"},
    Case{"{0:00}", {123}, "123"},
    Case{"{0:00}", {-5}, "-05"},
    Case{"{1}", {0, 42}, "42"},
    Case{"{{0}} is {0}", {1}, "{0} is 1"},
    Case{"}}{{", {}, "}{"},
    Case{"{0}", {int64_t{-9223372036854775807LL - 1}}, "-9223372036854775808"},
    Case{"{0}", {uint64_t{18446744073709551615ULL}}, "18446744073709551615"},
    Case{"{0}", {true}, "True"},
    Case{"{0}", {false}, "False"},
    Case{"{0}", {0.1f}, "0.1"},
    Case{"{0}", {2.5}, "2.5"},
    Case{"{0}", {1e20}, "1E+20"},
    Case{"{0:F2}", {2.345}, "2.35"},
    Case{"{0:F0}", {2.5}, "3"},
    Case{"{0:F1}", {-0.04}, "0.0"},
    Case{"{0:0.0}", {3.14159}, "3.1"},
    Case{"{0:#.##}", {0.5}, ".5"},
    Case{"{0:0.##}", {2.0}, "2"},
    Case{"{0:D3}", {7}, "007"},
    Case{"{0:X}", {255}, "FF"},
    Case{"{0:x4}", {255}, "00ff"},
    Case{"{0:N0}", {1234567}, "1,234,567"},
    Case{"{0:#,##0}", {1234}, "1,234"},
    Case{"{0:+0}", {5}, "+5"},
    Case{"{0,5}|", {42}, "   42|"},
    Case{"{0,-5}|", {42}, "42   |"},
    Case{"{0,3}", {"Привет"}, "Привет"},
    Case{"{0:00}", {"text ignores formats"}, "text ignores formats"},
    Case{"Цена: {0} монет", {50}, "Цена: 50 монет"}));

// This needs a fixture of its own: a TEST_P body runs for every row instantiated on its fixture,
// so sharing the class above would send the valid formats through the error check.
class CompositeFormatErrors : public ::testing::TestWithParam<Case> {};

TEST_P(CompositeFormatErrors, RaiseAFormatErrorThatQuotesTheFormat) {
    const Case& c = GetParam();
    try {
        CompositeFormat::Format(c.format, c.args);
        // FAIL records the failure and returns without throwing, so the catch below sees only what
        // Format raised.
        FAIL() << "no error for " << c.format;
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.format), std::string::npos) << e.what();
    }
}

// The messages count arguments, with "1 argument" but "0 arguments". D2 is refused here because
// 1.5 is not an integer; the table above accepts D3 for 7.
INSTANTIATE_TEST_SUITE_P(Table, CompositeFormatErrors, ::testing::Values(
    Case{"{1}", {0}, "placeholder {1} has no argument (1 argument given)"},
    Case{"{0}", {}, "placeholder {0} has no argument (0 arguments given)"},
    Case{"a { b", {1}, "does not start with an index"},
    Case{"a {0", {1}, "is not closed"},
    Case{"a } b", {}, "has no matching '{'"},
    Case{"{0:00", {1}, "is not closed"},
    Case{"{x}", {1}, "does not start with an index"},
    Case{"{0 x}", {1}, "unexpected 'x'"},
    Case{"{0:Q}", {1}, "unsupported number format 'Q'"},
    Case{"{0:D2}", {1.5}, "unsupported number format 'D2'"},
    Case{"{99999999}", {1}, "too large"}));

// int8_t is a character type in C++, so -3 must come out as a number and not as a character. 1 <<
// 40 is 1099511627776, which would be lost in 32 bits.
TEST(CompositeFormatTest, TakesArgumentsOfEveryIntegerWidth) {
    int8_t a = -3;
    uint16_t b = 65535;
    long long c = 1LL << 40;
    EXPECT_EQ(CompositeFormat::Format("{0} {1} {2}", {a, b, c}), "-3 65535 1099511627776");
}

TEST(CompositeFormatTest, WritesFloatsAsTheShortestTextThatReadsBack) {
    // volatile makes the program load and add the two doubles at run time. The sum is not the
    // double nearest to 0.3, so it takes 17 digits to read back.
    volatile double a = 0.1, b = 0.2;
    EXPECT_EQ(CompositeFormat::ToString(FormatArg(a + b)), "0.30000000000000004");
    // The float has to be written at float precision; widened to double first it would read
    // 0.10000000149011612.
    EXPECT_EQ(CompositeFormat::ToString(FormatArg(0.1f)), "0.1");
    EXPECT_EQ(CompositeFormat::ToString(FormatArg(std::numeric_limits<double>::infinity())), "Infinity");
    EXPECT_EQ(CompositeFormat::ToString(FormatArg(std::numeric_limits<double>::quiet_NaN())), "NaN");
}

} // namespace
