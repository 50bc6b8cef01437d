/*
 * Converts floating-point numbers to text and back with snprintf and strtod, giving results in the
 * form of std::to_chars and std::from_chars. Writing searches for the fewest digits that read back
 * as the same value, then picks the shorter of two notations. Reading first checks the form by
 * hand and lets strtod see only the part that passed.
 */
#include "Engine/Core/StdCompat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Engine::Std {

namespace {

// The shortest "%.*e" text of `value` that reads back as `value` (parsed as T).
template <class T>
std::string ShortestScientific(T value) {
    // This many significant digits always restore a float or a double, so the loop ends with a
    // text that reads back exactly. 0.1 already stops at one digit, "1e-01".
    constexpr int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char buf[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
        // A float is read with strtof, so that it is rounded once, straight to float.
        T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(buf, nullptr))
                                             : static_cast<T>(std::strtod(buf, nullptr));
        if (back == value) break;
    }
    return buf;
}

// NaN, infinity and zero have fixed texts, because the digit handling below expects a finite value
// other than zero.
template <class T>
std::to_chars_result ShortestChars(char* first, char* last, T value) {
    std::string text;
    if (std::isnan(value)) text = std::signbit(value) ? "-nan" : "nan";
    else if (std::isinf(value)) text = value < 0 ? "-inf" : "inf";
    else if (value == 0) text = std::signbit(value) ? "-0" : "0";
    else {
        // Split "-d.ddde+XX" into its sign, digits and decimal exponent.
        std::string sci = ShortestScientific(value);
        bool negative = sci[0] == '-';
        if (negative) sci.erase(0, 1);
        size_t e = sci.find('e');
        int exponent = std::atoi(sci.c_str() + e + 1);
        std::string digits;
        for (size_t i = 0; i < e; ++i)
            if (sci[i] != '.') digits += sci[i];
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        const int n = static_cast<int>(digits.size());

        std::string scientific = digits.substr(0, 1);
        if (n > 1) scientific += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        scientific += exp;

        std::string fixed;
        // 0.00012 has digits "12" and exponent -4, so three zeros follow the point.
        if (exponent < 0) fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        else if (exponent + 1 >= n) {
            // A whole number: its exact digits (of the same length as the shortest digits with zeros after).
            char whole[400];
            // The largest double has 309 digits before the point, so the buffer is large enough.
            // The sign is added later.
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
            fixed = whole;
        }
        else fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));

        // Fixed wins a tie: "0.00012" and "1.2e-04" both have 7 characters. 100000 becomes
        // "1e+05", which is one shorter.
        text = fixed.size() <= scientific.size() ? fixed : scientific;
        if (negative) text.insert(0, "-");
    }
    // Nothing is written when the text does not fit. On success no terminating zero is added.
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

} // namespace

std::to_chars_result ShortestToChars(char* first, char* last, double value) { return ShortestChars(first, last, value); }
// Kept apart from double so that 0.1f gives "0.1" and not the longer digits of its value as a
// double.
std::to_chars_result ShortestToChars(char* first, char* last, float value) { return ShortestChars(first, last, value); }

std::from_chars_result StrictFromChars(const char* first, const char* last, double& value) {
    // strtod reads more forms than a plain decimal (space and '+' before it, hexadecimal): those are refused.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    bool digits = false;
    while (p != last && *p >= '0' && *p <= '9') { ++p; digits = true; }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && *p >= '0' && *p <= '9') { ++p; digits = true; }
    }
    if (!digits) {
        // inf, infinity and nan, as std::from_chars reads them.
        const char* q = first != last && *first == '-' ? first + 1 : first;
        std::string word(q, static_cast<size_t>(last - q));
        for (auto& c : word) c = static_cast<char>(c | 0x20);
        // "infinity" is tried before "inf", which it begins with, so that all 8 letters are
        // consumed.
        size_t len = word.rfind("infinity", 0) == 0 ? 8 : word.rfind("inf", 0) == 0 ? 3 : word.rfind("nan", 0) == 0 ? 3 : 0;
        if (len == 0) return {first, std::errc::invalid_argument};
        bool negative = q != first;
        value = len == 3 && word[0] == 'n' ? (negative ? -NAN : NAN) : (negative ? -INFINITY : INFINITY);
        return {q + len, std::errc()};
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        // The exponent counts only if a digit follows: "2e" reads as 2, and the result points at
        // the 'e'.
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && *q >= '0' && *q <= '9') {
            while (q != last && *q >= '0' && *q <= '9') ++q;
            p = q;
        }
    }
    // strtod needs a terminated string, and the copy also stops it at p: of "0x10" it sees only
    // "0".
    std::string text(first, p);
    // strtod sets errno on a range error but does not clear it on success. For "1e999" `value`
    // stays as it was.
    errno = 0;
    double parsed = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE) return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc()};
}

} // namespace Engine::Std
