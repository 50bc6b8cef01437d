/*
 * Turns a format string and its arguments into text in two layers. Format scans the string, checks
 * each placeholder and hands the argument with its number format to FormatValue, which either
 * builds the text from a letter format or tries CustomPattern as a digit pattern. Except for
 * hexadecimal and plain text, numbers pass through ToDecimal, so rounding is the same for every
 * format. Errors surface as FormatError; one raised for a number format is wrapped again by
 * Format, so that the message quotes the whole string. Nothing is kept between calls.
 */
#include "Library/Utils/CompositeFormat.h"

#include "Engine/Core/StdCompat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace Vostrel::Mossgard::Library::Utils {
namespace {

// Largest placeholder index accepted; more is surely a typo.
constexpr size_t MaxIndex = 1000000;

// Never returns, so the scanner can call it in the middle of a step and rely on its check
// afterwards.
[[noreturn]] void Fail(std::string_view format, const std::string& what) {
    throw FormatError("format error in \"" + std::string(format) + "\": " + what);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as
// "é" counts once when Format pads a column.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Puts a comma wherever the number of digits still to come is a multiple of three: "1234567" gets
// one before "2" and one before "5". The test i > 0 keeps "123" from starting with a comma.
// Expects digits only, without a sign.
std::string Group(const std::string& digits) {
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// `single` picks the float conversion: a float widened to double would otherwise show digits it
// never had, such as 0.10000000149011612 for 0.1f. ToDecimal reads this output back, so the
// exponent form written here must stay one it can parse.
std::string ShortestFloat(double v, bool single) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = single ? Engine::Std::ToChars(buf, buf + sizeof buf, static_cast<float>(v))
                    : Engine::Std::ToChars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    // Exponents as "1E+20", "1E-07".
    if (auto e = s.find('e'); e != std::string::npos) {
        std::string mant = s.substr(0, e), exp = s.substr(e + 1);
        char sign = '+';
        if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) { sign = exp[0]; exp.erase(0, 1); }
        while (exp.size() < 2) exp.insert(0, "0");
        s = mant + "E" + sign + exp;
    }
    return s;
}

// A number as its sign and the decimal digits of its magnitude rounded to
// `decimals` places: integer digits and fraction digits.
struct Decimal {
    // Also set for -0.0 and for values that round to zero, so callers that print decimals test
    // IsZero before writing the minus.
    bool negative = false;
    std::string intDigits;    // no leading zeros, "0" for zero
    std::string fracDigits;   // exactly `decimals` digits
};

// Expects a number, and a finite one: a bool or a string would throw from std::get, and "NaN" has
// no digits to split. FormatValue returns before this point for all of them.
Decimal ToDecimal(const FormatArg::Value& v, int decimals) {
    Decimal d;
    if (auto* i = std::get_if<int64_t>(&v)) {
        d.negative = *i < 0;
        // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64_t,
        // whose positive value does not fit in the signed type.
        uint64_t mag = d.negative ? 0 - static_cast<uint64_t>(*i) : static_cast<uint64_t>(*i);
        d.intDigits = std::to_string(mag);
        d.fracDigits.assign(static_cast<size_t>(decimals), '0');
        return d;
    }
    if (auto* u = std::get_if<uint64_t>(&v)) {
        d.intDigits = std::to_string(*u);
        d.fracDigits.assign(static_cast<size_t>(decimals), '0');
        return d;
    }
    double x = std::holds_alternative<float>(v) ? static_cast<double>(std::get<float>(v)) : std::get<double>(v);
    d.negative = std::signbit(x);
    x = std::fabs(x);
    // Round half away from zero on the shortest decimal form, so 2.5 -> 3 and 0.125 -> 0.13.
    std::string shortest = ShortestFloat(x, std::holds_alternative<float>(v));
    std::string digits;
    int point;
    {
        std::string mant = shortest;
        int exp = 0;
        if (auto e = mant.find('E'); e != std::string::npos) {
            exp = std::stoi(mant.substr(e + 1));
            mant = mant.substr(0, e);
        }
        auto dot = mant.find('.');
        std::string ip = dot == std::string::npos ? mant : mant.substr(0, dot);
        std::string fp = dot == std::string::npos ? "" : mant.substr(dot + 1);
        digits = ip + fp;
        // The exponent only moves the decimal point: "1E-07" gives digits "1" and point 1 - 7 =
        // -6, which the next step turns into "0000001" with point 0.
        point = static_cast<int>(ip.size()) + exp;
    }
    // digits[0..point) is the integer part (padded with zeros when point exceeds it).
    if (point < 0) { digits.insert(0, static_cast<size_t>(-point), '0'); point = 0; }
    // The digit after the last kept one decides the rounding, so it has to exist even when the
    // number is shorter than the places asked for.
    if (static_cast<int>(digits.size()) < point + decimals + 1)
        digits.append(static_cast<size_t>(point + decimals + 1) - digits.size(), '0');
    std::string kept = digits.substr(0, static_cast<size_t>(point + decimals));
    bool roundUp = digits[static_cast<size_t>(point + decimals)] >= '5';
    // The carry runs left through the nines. 9.99 to one place keeps "99" and drops a 9; both
    // nines become 0, a 1 goes in front and the point moves along, giving "100" with point 2, that
    // is 10.0.
    if (roundUp) {
        int k = static_cast<int>(kept.size()) - 1;
        while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
        if (k >= 0) kept[static_cast<size_t>(k)]++;
        else { kept.insert(0, "1"); ++point; }
    }
    d.intDigits = kept.substr(0, static_cast<size_t>(point));
    d.fracDigits = kept.substr(static_cast<size_t>(point));
    size_t nz = d.intDigits.find_first_not_of('0');
    d.intDigits = nz == std::string::npos ? "0" : d.intDigits.substr(nz);
    return d;
}

bool IsZero(const Decimal& d) {
    return d.intDigits == "0" && d.fracDigits.find_first_not_of('0') == std::string::npos;
}

bool IsInteger(const FormatArg::Value& v) {
    return std::holds_alternative<int64_t>(v) || std::holds_alternative<uint64_t>(v);
}

// "0", "00", "#,##0.0#", with a literal prefix and suffix.
std::optional<std::string> CustomPattern(const FormatArg::Value& v, std::string_view fmt) {
    auto isPlace = [](char c) { return c == '0' || c == '#' || c == '.' || c == ','; };
    size_t first = 0;
    while (first < fmt.size() && !isPlace(fmt[first])) ++first;
    // Without a digit place there is nothing to fill in; the empty result makes FormatValue raise
    // its error.
    if (first == fmt.size()) return std::nullopt;
    size_t last = fmt.size();
    while (last > first && !isPlace(fmt[last - 1])) --last;
    // Whatever stands before the first place character and after the last is literal. A literal
    // between places is refused by the loop below.
    std::string_view prefix = fmt.substr(0, first), body = fmt.substr(first, last - first),
                     suffix = fmt.substr(last);
    for (char c : body)
        if (!isPlace(c)) return std::nullopt;
    auto dot = body.find('.');
    std::string_view ip = body.substr(0, dot);
    std::string_view fp = dot == std::string_view::npos ? std::string_view{} : body.substr(dot + 1);
    if (fp.find('.') != std::string_view::npos || fp.find(',') != std::string_view::npos) return std::nullopt;
    if (ip.find_first_of("0#") == std::string_view::npos && fp.find_first_of("0#") == std::string_view::npos)
        return std::nullopt;
    // Where the comma stands does not matter: one anywhere in the integer part groups by threes.
    bool grouping = ip.find(',') != std::string_view::npos;
    size_t minInt = 0;
    for (char c : ip)
        if (c == '0') ++minInt;
    // Zeros fix the least digits shown; a '0' after a '#' still counts.
    size_t firstZero = ip.find('0');
    // From the first '0' on, '0' and '#' both count as required digits: "#,##0" needs one, "0##"
    // needs three.
    if (firstZero != std::string_view::npos) {
        minInt = 0;
        for (size_t i = firstZero; i < ip.size(); ++i)
            if (ip[i] == '0' || ip[i] == '#') ++minInt;
    }
    size_t minFrac = 0, maxFrac = fp.size();
    size_t lastZero = fp.rfind('0');
    // The last '0' fixes the decimals that stay; later '#' places lose their trailing zeros.
    // "0.0#" shows 1.5 as "1.5" and 2 as "2.0".
    if (lastZero != std::string_view::npos) minFrac = lastZero + 1;
    Decimal d = ToDecimal(v, static_cast<int>(maxFrac));
    // A zero integer part starts empty, so "#.##" shows 0.5 as ".5" while "0.##" pads it back to
    // "0.5". Padding comes before grouping, so "0,000" turns 12 into "0,012".
    std::string intPart = d.intDigits == "0" ? "" : d.intDigits;
    while (intPart.size() < minInt) intPart.insert(0, "0");
    if (grouping) intPart = Group(intPart);
    std::string frac = d.fracDigits;
    while (frac.size() > minFrac && frac.back() == '0') frac.pop_back();
    std::string out = intPart;
    if (!frac.empty()) out += "." + frac;
    // A value rounded to zero loses its minus: -0.004 under "0.00" is "0.00". The sign goes in
    // before the prefix is added, so it stands between prefix and digits.
    if (d.negative && !IsZero(d)) out.insert(0, "-");
    return std::string(prefix) + out + std::string(suffix);
}

} // namespace

std::string CompositeFormat::ToString(const FormatArg& arg) {
    const auto& v = arg.Get();
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* u = std::get_if<uint64_t>(&v)) return std::to_string(*u);
    if (auto* f = std::get_if<float>(&v)) return ShortestFloat(*f, true);
    if (auto* d = std::get_if<double>(&v)) return ShortestFloat(*d, false);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
    return std::get<std::string>(v);
}

std::string CompositeFormat::FormatValue(const FormatArg& arg, std::string_view fmt) {
    const auto& v = arg.Get();
    if (fmt.empty() || std::holds_alternative<std::string>(v) || std::holds_alternative<bool>(v))
        return ToString(arg);
    bool isFloat = !IsInteger(v);
    if (isFloat) {
        double x = std::holds_alternative<float>(v) ? std::get<float>(v) : std::get<double>(v);
        // Infinity and NaN have no digits for ToDecimal to split.
        if (!std::isfinite(x)) return ToString(arg);
    }
    char kind = fmt[0];
    std::string_view rest = fmt.substr(1);
    bool standard = (kind >= 'A' && kind <= 'Z') || (kind >= 'a' && kind <= 'z');
    int precision = -1;
    if (standard) {
        // A letter followed by more than two characters, or by anything but digits, is no letter
        // format but may still be a pattern: "Lv 00" shows 7 as "Lv 07".
        if (rest.size() > 2) standard = false;
        for (char c : rest)
            if (c < '0' || c > '9') standard = false;
        if (standard && !rest.empty()) precision = std::stoi(std::string(rest));
    }
    if (standard) {
        switch (kind) {
        case 'G': case 'g':
            if (precision <= 0) return ToString(arg);
            break;
        case 'D': case 'd': {
            // A fraction has no meaning in this format, so floating-point values leave the switch
            // for the pattern attempt below; 'X' does the same.
            if (isFloat) break;
            Decimal d = ToDecimal(v, 0);
            std::string digits = d.intDigits;
            while (static_cast<int>(digits.size()) < precision) digits.insert(0, "0");
            return (d.negative ? "-" : "") + digits;
        }
        case 'X': case 'x': {
            if (isFloat) break;
            // Negative integers show their two's complement bits. Since every signed argument is
            // stored as int64_t, -1 gives sixteen F digits whatever its first type was.
            uint64_t bits = std::holds_alternative<int64_t>(v) ? static_cast<uint64_t>(std::get<int64_t>(v))
                                                                : std::get<uint64_t>(v);
            char buf[32];
            std::snprintf(buf, sizeof buf, kind == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
            std::string s = buf;
            while (static_cast<int>(s.size()) < precision) s.insert(0, "0");
            return s;
        }
        case 'F': case 'f': case 'N': case 'n': {
            // Two decimals when no count is given: "N" shows 1234.5 as "1,234.50".
            Decimal d = ToDecimal(v, precision < 0 ? 2 : precision);
            std::string ip = (kind == 'N' || kind == 'n') ? Group(d.intDigits) : d.intDigits;
            std::string s = ip + (d.fracDigits.empty() ? "" : "." + d.fracDigits);
            return (d.negative && !IsZero(d) ? "-" : "") + s;
        }
        default:
            break;
        }
    }
    if (auto custom = CustomPattern(v, fmt)) return *custom;
    throw FormatError("unsupported number format '" + std::string(fmt) + "'");
}

std::string CompositeFormat::Format(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t i = 0, n = format.size();
    while (i < n) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') { out += '}'; i += 2; continue; }
            Fail(format, "'}' at position " + std::to_string(i) + " has no matching '{' (write '}}' for a brace)");
        }
        if (c != '{') { out += c; ++i; continue; }
        if (i + 1 < n && format[i + 1] == '{') { out += '{'; i += 2; continue; }
        // `start` keeps the position of the opening brace for the messages, while i moves on
        // through the placeholder.
        size_t start = i++;
        // Must run before each read of format[i] that follows a skip, since the string may end
        // there.
        auto closed = [&] { if (i >= n) Fail(format, "'{' at position " + std::to_string(start) + " is not closed"); };
        closed();
        if (format[i] < '0' || format[i] > '9')
            Fail(format, "the placeholder at position " + std::to_string(start) + " does not start with an index");
        size_t index = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + static_cast<size_t>(format[i] - '0');
            // Checked at each digit, so a long run of digits fails before `index` can overflow.
            if (index > MaxIndex) Fail(format, "the placeholder index at position " + std::to_string(start) + " is too large");
            ++i;
        }
        while (i < n && format[i] == ' ') ++i;
        closed();
        long width = 0;
        if (format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') ++i;
            bool left = false;
            if (i < n && format[i] == '-') { left = true; ++i; }
            closed();
            if (format[i] < '0' || format[i] > '9')
                Fail(format, "the alignment of the placeholder at position " + std::to_string(start) + " is not a number");
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                width = width * 10 + (format[i] - '0');
                if (width > 100000) Fail(format, "the alignment at position " + std::to_string(start) + " is too large");
                ++i;
            }
            if (left) width = -width;
            while (i < n && format[i] == ' ') ++i;
            closed();
        }
        std::string fmt;
        if (format[i] == ':') {
            ++i;
            // The number format runs to the first '}', so a doubled brace is not an escape in
            // here.
            while (i < n && format[i] != '}') {
                if (format[i] == '{') Fail(format, "'{' inside the placeholder at position " + std::to_string(start));
                fmt += format[i++];
            }
            closed();
        }
        if (format[i] != '}')
            Fail(format, "unexpected '" + std::string(1, format[i]) + "' in the placeholder at position " +
                             std::to_string(start));
        ++i;
        // Comes after the whole placeholder is parsed, so a syntax error is reported ahead of a
        // missing argument.
        if (index >= args.size())
            Fail(format, "placeholder {" + std::to_string(index) + "} has no argument (" + std::to_string(args.size()) +
                             (args.size() == 1 ? " argument given)" : " arguments given)"));
        std::string text;
        try {
            text = FormatValue(args[index], fmt);
        } catch (const FormatError& e) {
            Fail(format, e.what());
        }
        size_t len = CodePoints(text);
        // The sign of `width` only picks the side: "{0,5}" puts three spaces before "42", "{0,-5}"
        // puts them after it. Longer text is never cut.
        size_t w = static_cast<size_t>(width < 0 ? -width : width);
        if (len < w) {
            if (width > 0) out.append(w - len, ' ');
            out += text;
            if (width < 0) out.append(w - len, ' ');
        } else {
            out += text;
        }
    }
    return out;
}

} // namespace Vostrel::Mossgard::Library::Utils
