/*
 * Breaks UTF-8 text into lines no wider than a given number of pixels, as SDL_ttf measures them.
 * BreakLines cuts at line feeds and hands each paragraph to BreakParagraph, which fills lines word
 * by word; a word too wide for a line goes to BreakWord, which splits it between code points.
 */
#include "Engine/Ui/TextLayout.h"

#include "Engine/Media/SdlApi.h"

#include <SDL_ttf.h>

namespace Engine {
namespace {

size_t NextCodePoint(std::string_view s, size_t i) {
    // Expects i to be inside the string. Bytes of the form 10xxxxxx continue a code point, so a
    // two-byte letter at 0 gives 2.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Appends `word` to the lines, breaking it between code points where it does not fit.
void BreakWord(_TTF_Font* font, std::string_view word, int maxWidth, std::vector<std::string>& lines, std::string& line) {
    size_t i = 0;
    while (i < word.size()) {
        size_t next = NextCodePoint(word, i);
        std::string candidate = line + std::string(word.substr(i, next - i));
        // An empty line takes its code point even when that is too wide; otherwise the loop would
        // never advance.
        if (!line.empty() && TextLayout::Width(font, candidate) > maxWidth) {
            lines.push_back(line);
            line.clear();
            continue;
        }
        line = std::move(candidate);
        i = next;
    }
}

void BreakParagraph(_TTF_Font* font, std::string_view text, int maxWidth, std::vector<std::string>& lines) {
    // A paragraph that needs no breaking keeps its trailing spaces.
    if (maxWidth <= 0 || TextLayout::Width(font, text) <= maxWidth) {
        lines.emplace_back(text);
        return;
    }
    std::string line;
    size_t i = 0;
    // Leading spaces of the paragraph stay.
    while (i < text.size() && text[i] == ' ') ++i;
    line = std::string(text.substr(0, i));
    bool lineHasWord = false;
    while (i < text.size()) {
        size_t spaceEnd = i;
        while (spaceEnd < text.size() && text[spaceEnd] == ' ') ++spaceEnd;
        size_t wordEnd = spaceEnd;
        while (wordEnd < text.size() && text[wordEnd] != ' ') ++wordEnd;
        std::string_view spaces = text.substr(i, spaceEnd - i);
        std::string_view word = text.substr(spaceEnd, wordEnd - spaceEnd);
        i = wordEnd;
        if (word.empty()) break;   // trailing spaces
        // Spaces count only between two words on one line, so those at a break vanish: "aa bb"
        // becomes "aa" and "bb".
        std::string candidate = line + std::string(lineHasWord ? spaces : std::string_view{}) + std::string(word);
        if (TextLayout::Width(font, candidate) <= maxWidth) {
            line = std::move(candidate);
            lineHasWord = true;
            continue;
        }
        if (lineHasWord) {
            lines.push_back(line);
            line.clear();
        }
        if (TextLayout::Width(font, line + std::string(word)) <= maxWidth) {
            line += std::string(word);
        } else {
            BreakWord(font, word, maxWidth, lines, line);
        }
        // The rest of a split word stays in line, and the next word may join it.
        lineHasWord = true;
    }
    lines.push_back(line);
}

} // namespace

int TextLayout::Width(_TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a view does not promise.
    std::string s(text);
    if (Ttf().TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Empty text gives one empty line, and a final line feed adds one. A carriage return before the
// line feed is dropped.
std::vector<std::string> TextLayout::BreakLines(_TTF_Font* font, std::string_view text, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        BreakParagraph(font, paragraph, maxWidth, lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

} // namespace Engine
