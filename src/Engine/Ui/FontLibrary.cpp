#include "Engine/Ui/FontLibrary.h"

#include "Engine/Media/SdlApi.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Engine {
namespace {

struct State {
    std::filesystem::path regular = FontLibrary::DefaultRegularFile;
    std::filesystem::path bold = FontLibrary::DefaultBoldFile;
    std::map<std::pair<int, int>, TTF_Font*> open;
};

State& Fonts() {
    static State state;
    return state;
}

void EnsureInit() {
    if (Ttf().TTF_WasInit()) return;
    if (Ttf().TTF_Init() != 0) throw std::runtime_error(std::string("[FontLibrary] cannot start SDL2_ttf: ") + Sdl().SDL_GetError());
}

void CloseStyle(int style) {
    auto& open = Fonts().open;
    for (auto it = open.begin(); it != open.end();) {
        if (it->first.first == style) {
            Ttf().TTF_CloseFont(it->second);
            it = open.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

std::filesystem::path FontLibrary::FontFile(FontStyle style) {
    return style == FontStyle::Bold ? Fonts().bold : Fonts().regular;
}

void FontLibrary::SetFontFile(FontStyle style, std::filesystem::path file) {
    (style == FontStyle::Bold ? Fonts().bold : Fonts().regular) = std::move(file);
    CloseStyle(static_cast<int>(style));
}

void FontLibrary::UseDefaultFiles() {
    SetFontFile(FontStyle::Regular, DefaultRegularFile);
    SetFontFile(FontStyle::Bold, DefaultBoldFile);
}

_TTF_Font* FontLibrary::Get(FontStyle style, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(static_cast<int>(style), pixelSize);
    auto& open = Fonts().open;
    if (auto it = open.find(key); it != open.end()) return it->second;
    EnsureInit();
    std::filesystem::path file = FontFile(style);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw std::runtime_error("[FontLibrary] the font file '" + file.string() +
                                 "' does not exist");
    TTF_Font* font = Ttf().TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!font)
        throw std::runtime_error("[FontLibrary] cannot open the font file '" + file.string() + "': " + Sdl().SDL_GetError());
    Ttf().TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    open[key] = font;
    return font;
}

void FontLibrary::CloseAll() {
    for (auto& [key, font] : Fonts().open) Ttf().TTF_CloseFont(font);
    Fonts().open.clear();
}

} // namespace Engine
