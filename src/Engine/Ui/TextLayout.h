#pragma once
// Breaks UTF-8 text into lines that fit a width in pixels, for one font:
// at line feeds, between words at spaces, and inside a word that is wider
// than the whole line.
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;

namespace Engine {

class TextLayout {
public:
    TextLayout() = delete;

    // Width in pixels of one line of text.
    static int Width(_TTF_Font* font, std::string_view text);
    // The lines of `text`; `maxWidth` 0 or less breaks only at line feeds.
    static std::vector<std::string> BreakLines(_TTF_Font* font, std::string_view text, int maxWidth);
};

} // namespace Engine
