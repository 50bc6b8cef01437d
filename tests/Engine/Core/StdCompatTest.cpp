/*
 * Compares the engine's own conversions between numbers and text with the standard library's,
 * result for result. One table of doubles is written out by both, as double and as float, and the
 * texts must match. A table of texts is parsed by both, and the error code, the stopping point and
 * the value must agree. The standard call supplies the expected answer at run time, so the tables
 * hold inputs only.
 */
#include "Engine/Core/StdCompat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::string Own(double v) {
    char buf[64];
    auto r = Engine::Std::ShortestToChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}
// Float needs its own overload because the shortest text depends on the type: 0.1f widened to
// double would come out as 0.10000000149011612.
std::string Own(float v) {
    char buf[64];
    auto r = Engine::Std::ShortestToChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}
template <class T>
std::string Standard(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

// The text made without the standard library's floating-point to_chars is the same as with it.
TEST(StdCompat, ShortestTextIsTheStandardOne) {
    const double values[] = {0.0, -0.0, 1.0, -1.5, 0.1, 1.0 / 3.0, 2.0 / 3.0, 100.0, 123456.0, 1e15, 1e16, 1e20,
                             1.5e21, 1e-5, 1e-7, 1.25e-7, 3.14159, 299792458.0, 0.000123, 5e-324, 1.7976931348623157e308,
                             123456789012345680.0, 1e22, 1e23, 4.35, 0.3, 7e-10, 65536.0, 1234.5678,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        EXPECT_EQ(Own(v), Standard(v)) << v;
        EXPECT_EQ(Own(static_cast<float>(v)), Standard(static_cast<float>(v))) << v;
    }
    EXPECT_EQ(Own(std::nan("")), Standard(std::nan("")));
    // 1234.5 needs six characters and gets three, which has to be reported and not cut short.
    char tiny[3];
    EXPECT_EQ(Engine::Std::ShortestToChars(tiny, tiny + sizeof tiny, 1234.5).ec, std::errc::value_too_large);
}

// The strict parse takes what std::from_chars takes and stops where it stops.
TEST(StdCompat, StrictParseIsTheStandardOne) {
    // Some texts are taken in part: "1e+" gives 1 and stops after one character, "0x10" gives 0
    // and stops at the x. A leading plus or space is refused.
    const char* texts[] = {"0",  "1",    "-2.5", "1e3",   "1E-3", ".5",  "5.",    "1e",  "1e+", "12abc", "inf",
                           "-infinity", "nan", "+1", " 1", "0x10", "", "-", ".", "e5", "1e400", "2.5e-3x", "1.2.3"};
    for (const char* t : texts) {
        std::string text(t);
        // No text in the table means -99, so a result that was not written shows up.
        double own = -99, standard = -99;
        auto a = Engine::Std::StrictFromChars(text.data(), text.data() + text.size(), own);
        auto b = std::from_chars(text.data(), text.data() + text.size(), standard);
        EXPECT_EQ(a.ec, b.ec) << "'" << t << "'";
        EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << "'" << t << "'";
        // NaN is unequal even to itself, so it needs the separate check below.
        if (b.ec == std::errc() && !std::isnan(standard)) {
            EXPECT_EQ(own, standard) << "'" << t << "'";
        }
        if (b.ec == std::errc() && std::isnan(standard)) {
            EXPECT_TRUE(std::isnan(own)) << "'" << t << "'";
        }
    }
}
