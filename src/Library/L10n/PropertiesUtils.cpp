#include "Library/L10n/PropertiesUtils.h"

#include <iterator>
#include <stdexcept>

namespace Vostrel::Mossgard::Library::L10n {
namespace {

constexpr char16_t Replacement = 0xFFFD;

// Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which splits
// into 0xD83D and 0xDE00. Surrogates and values beyond Unicode are replaced.
void AppendCodePoint(std::u16string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out += Replacement;
    } else if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

std::u16string DecodeUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) { out += static_cast<char16_t>(b); ++i; continue; }
        int len;
        // min is the smallest code point that needs this many bytes. C0 AF decodes to 0x2F, which
        // is below 0x80, so it is refused as a longer spelling of a one-byte character.
        uint32_t cp, min;
        if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
        else { out += Replacement; ++i; continue; }
        int k = 1;
        for (; k < len && i + static_cast<size_t>(k) < n; ++k) {
            auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cb & 0xC0) != 0x80) break;
            cp = (cp << 6) | (cb & 0x3F);
        }
        // A sequence cut short costs one replacement, and reading resumes at the byte that broke
        // it: E2 82 41 gives U+FFFD and then "A".
        if (k < len) { out += Replacement; i += static_cast<size_t>(k); continue; }
        if (cp < min) out += Replacement;   // overlong form
        else AppendCodePoint(out, cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// Units are copied unchecked, so unpaired surrogates pass through here and are dealt with in
// ToUtf8. An odd last byte becomes one replacement.
std::u16string DecodeUtf16(std::string_view s, bool bigEndian) {
    std::u16string out;
    out.reserve(s.size() / 2 + 1);
    size_t i = 0;
    for (; i + 1 < s.size(); i += 2) {
        auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        out += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    if (i < s.size()) out += Replacement;
    return out;
}

std::u16string DecodeUtf32(std::string_view s, bool bigEndian) {
    std::u16string out;
    out.reserve(s.size() / 4 + 1);
    size_t i = 0;
    for (; i + 3 < s.size(); i += 4) {
        // Unsigned 32-bit elements keep the shift by 24 from overflowing a signed int.
        uint32_t b[4];
        for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        uint32_t cp = bigEndian ? (b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]) : (b[3] << 24 | b[2] << 16 | b[1] << 8 | b[0]);
        AppendCodePoint(out, cp);
    }
    if (i < s.size()) out += Replacement;
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// White space as the platform classes it: the Unicode space separators, the
// line and paragraph separators, U+0009 to U+000D, U+0085 and U+00A0.
bool IsWhiteSpace(char16_t c) {
    if (c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0) return true;
    if (c < 0x1680) return false;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The entry buffer: room for 40 characters at first, doubled whenever full.
class EntryBuffer {
public:
    EntryBuffer() : _chars(40, u'\0') {}
    // The caller owns the offset, and Append advances it. Setting it back to 0 starts a new entry
    // over the old characters. Growing may move the storage, so a view must not be kept across an
    // Append.
    void Append(char16_t c, int& offset) {
        if (static_cast<size_t>(offset) == _chars.size()) _chars.resize(_chars.size() * 2);
        _chars[static_cast<size_t>(offset++)] = c;
    }
    std::u16string_view View(int from, int to) const {
        return std::u16string_view(_chars).substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    }

private:
    std::u16string _chars;
};

// The key is [0, keyLength) and the value [keyLength, offset): "a=bc" leaves "abc" in the buffer
// with keyLength 1. The separator itself is never stored.
void AddEntry(PropertiesUtils::Properties& properties, const EntryBuffer& buffer, int keyLength, int offset,
              bool trailingNul = false) {
    std::string key = PropertiesUtils::ToUtf8(buffer.View(0, keyLength));
    std::string value = PropertiesUtils::ToUtf8(buffer.View(keyLength, offset));
    if (trailingNul) value += '\0';
    if (properties.count(key)) throw std::invalid_argument("a text with the key '" + key + "' has already been read");
    properties.emplace(std::move(key), std::move(value));
}

} // namespace

std::u16string PropertiesUtils::Decode(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return DecodeUtf8(bytes.substr(3));
    // Must be tested before the two-byte FF FE mark, which is a prefix of this one. The explicit
    // length is needed because the literal contains zero bytes, at which a plain conversion would
    // stop.
    if (StartsWith(bytes, std::string_view("\xFF\xFE\x00\x00", 4))) return DecodeUtf32(bytes.substr(4), false);
    if (StartsWith(bytes, std::string_view("\x00\x00\xFE\xFF", 4))) return DecodeUtf32(bytes.substr(4), true);
    if (StartsWith(bytes, "\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
    return DecodeUtf8(bytes);
}

std::string PropertiesUtils::ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    auto put = [&out](uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // Joins a high and a low half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The low
        // half is then skipped. A half without its partner has no valid UTF-8 form and is written
        // as U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            put(0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            put(0xFFFD);
        } else {
            put(c);
        }
    }
    return out;
}

void PropertiesUtils::Load(Properties& properties, std::istream& stream) {
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    Load(properties, bytes);
}

// Adds to the map without clearing it, so a key left from an earlier Load also counts as repeated.
// For "key = value", the space after "key" sets KeyDone, "=" fixes keyLength at 3, the next space
// is dropped because offset equals keyLength, and the line end stores the pair.
void PropertiesUtils::Load(Properties& properties, std::string_view bytes) {
    const std::u16string chars = Decode(bytes);
    int mode = None;
    EntryBuffer buffer;
    int offset = 0;
    // -1 means the key is still being read. 0 is a real length, that of an empty key.
    int keyLength = -1;
    bool firstChar = true;
    int code = 0, digits = 0;

    const size_t n = chars.size();
    for (size_t i = 0; i < n; ++i) {
        char16_t c = chars[i];

        // Inside a \u escape.
        if (mode == Unicode) {
            int v = HexValue(c);
            if (v < 0) throw std::invalid_argument("Invalid Unicode sequence: illegal character");
            // Builds the unit digit by digit: 0041 runs through 0, 0, 4 and 65, which is "A".
            code = code * 16 + v;
            if (++digits == 4) {
                buffer.Append(static_cast<char16_t>(code), offset);
                mode = None;
            }
            continue;
        }

        if (mode == Slash) {
            // The character after a backslash.
            mode = None;
            switch (c) {
            // A backslash before a line end joins the lines. After CR the mode is Continue, so
            // that an LF right behind it counts as part of the same line end; Ignore then drops
            // the next line's indent.
            case u'\r': mode = Continue; continue;
            case u'\n': mode = Ignore; continue;
            case u'b': c = 0x08; break;
            case u'f': c = 0x0C; break;
            case u'n': c = 0x0A; break;
            case u'r': c = 0x0D; break;
            case u't': c = 0x09; break;
            case u'u': mode = Unicode; code = 0; digits = 0; continue;
            // Leaving the switch skips the separator and white space tests below, so "a\=b=c" has
            // the key "a=b" and the value "c".
            default: break;   // stands for itself
            }
        } else {
            // Any other mode.
            if ((c == u'#' || c == u'!') && firstChar) {
                while (i + 1 < n && chars[i + 1] != u'\r' && chars[i + 1] != u'\n') ++i;
                if (i + 1 < n) ++i;   // the line end itself
                continue;
            }
            if (c == u'\n' && mode == Continue) {
                mode = Ignore;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                mode = None;
                firstChar = true;
                // Blank lines add nothing. A line with only "=" has keyLength 0 and gives an empty
                // key and value, and a line with only a key gives that key an empty value.
                if (offset > 0 || (offset == 0 && keyLength == 0))
                    AddEntry(properties, buffer, keyLength == -1 ? offset : keyLength, offset);
                keyLength = -1;
                offset = 0;
                continue;
            }
            if (c == u'\\') {
                // White space has already ended the key. The mode is about to be overwritten, so
                // the split must be recorded now or the escaped character would join the key.
                if (mode == KeyDone) keyLength = offset;
                mode = Slash;
                continue;
            }
            // Only the first separator splits: "a=b=c" has the value "b=c".
            if ((c == u'=' || c == u':') && keyLength == -1) {
                mode = None;
                keyLength = offset;
                continue;
            }
            // An ordinary character.
            if (IsWhiteSpace(c)) {
                if (mode == Continue) mode = Ignore;
                // Drops white space at the start of a line, before the value and after a joined
                // line. White space inside or at the end of a value is kept.
                if (offset == 0 || offset == keyLength || mode == Ignore) continue;
                if (keyLength == -1) {
                    mode = KeyDone;
                    continue;
                }
            }
            if (mode == Ignore || mode == Continue) mode = None;
        }

        // Store.
        firstChar = false;
        // No "=" or ":" followed the white space, so the white space itself was the separator, as
        // in "key value".
        if (mode == KeyDone) {
            keyLength = offset;
            mode = None;
        }
        buffer.Append(c, offset);
    }

    if (mode == Unicode) throw std::invalid_argument("Invalid Unicode sequence: expected format \\uxxxx");
    // The last line may lack a line end, so its entry is finished here. If the text stops right
    // after a backslash, the value gets a trailing NUL.
    if (keyLength == -1 && offset > 0) keyLength = offset;
    if (keyLength >= 0) AddEntry(properties, buffer, keyLength, offset, mode == Slash);
}

} // namespace Vostrel::Mossgard::Library::L10n
