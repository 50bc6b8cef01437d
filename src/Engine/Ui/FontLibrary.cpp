/*
 * Hands out SDL2_ttf fonts from one process-wide cache keyed by style and pixel size. A miss in
 * Get starts SDL2_ttf if needed, loads the style's file into memory once and opens the font over
 * those bytes, so the sizes of a style share one buffer. The cache owns the fonts: a pointer from
 * Get dangles once SetFontFile is called for its style or CloseAll runs.
 */
#include "Engine/Ui/FontLibrary.h"

#include "Engine/Media/SdlApi.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Engine {
namespace {

struct State {
    std::filesystem::path regular = FontLibrary::DefaultRegularFile;
    std::filesystem::path bold = FontLibrary::DefaultBoldFile;
    // Keyed by the style as an int and the clamped pixel size.
    std::map<std::pair<int, int>, TTF_Font*> open;
    // Each style's file, read once: its fonts of every size read their glyphs
    // from memory (no file reads while a new text is laid out), so it lives
    // as long as they do.
    std::map<int, std::string> bytes;
};

// Larger than any font file the game uses by far.
constexpr std::uintmax_t MaxFontFileBytes = 64u << 20;

State& Fonts() {
    static State state;
    return state;
}

void EnsureInit() {
    if (Ttf().TTF_WasInit()) return;
    if (Ttf().TTF_Init() != 0) throw std::runtime_error(std::string("[FontLibrary] cannot start SDL2_ttf: ") + Sdl().SDL_GetError());
}

// The fonts close before their bytes go, because an open font still reads from that buffer.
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
    Fonts().bytes.erase(style);
}

// The bytes of a style's font file, read on first use.
const std::string& FileBytes(int style, const std::filesystem::path& file) {
    auto& bytes = Fonts().bytes;
    if (auto it = bytes.find(style); it != bytes.end()) return it->second;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw std::runtime_error("[FontLibrary] cannot read the font file '" + file.string() + "': " + ec.message());
    // The cap of 67108864 bytes also keeps the size within the `int` that Get casts it to for SDL.
    if (size > MaxFontFileBytes)
        throw std::runtime_error("[FontLibrary] the font file '" + file.string() + "' is over " +
                                 std::to_string(MaxFontFileBytes >> 20) + " MB: it is no font the game can use");
    std::ifstream in(file, std::ios::binary);
    std::string data(static_cast<size_t>(size), '\0');
    if (!in || !in.read(data.data(), static_cast<std::streamsize>(data.size())) || data.empty())
        throw std::runtime_error("[FontLibrary] cannot read the font file '" + file.string() + "'");
    // Stored only after a full read, so a failed one is tried again on the next call. Map nodes
    // stay put, so adding the other style does not move this buffer under its open fonts.
    return bytes.emplace(style, std::move(data)).first->second;
}

} // namespace

std::filesystem::path FontLibrary::FontFile(FontStyle style) {
    return style == FontStyle::Bold ? Fonts().bold : Fonts().regular;
}

// Closes the style's fonts even when the path is unchanged, so the next Get reads the file afresh.
void FontLibrary::SetFontFile(FontStyle style, std::filesystem::path file) {
    (style == FontStyle::Bold ? Fonts().bold : Fonts().regular) = std::move(file);
    CloseStyle(static_cast<int>(style));
}

void FontLibrary::UseDefaultFiles() {
    SetFontFile(FontStyle::Regular, DefaultRegularFile);
    SetFontFile(FontStyle::Bold, DefaultBoldFile);
}

_TTF_Font* FontLibrary::Get(FontStyle style, int pixelSize) {
    // Clamped before the key is built, so sizes 600 and 512 share one font, as do 0 and 1.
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
    const std::string& data = FileBytes(key.first, file);
    // SDL wraps this memory without copying it, so the string must outlive the font.
    SDL_RWops* source = Sdl().SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!source)
        throw std::runtime_error("[FontLibrary] cannot open the font file '" + file.string() + "': " + Sdl().SDL_GetError());
    TTF_Font* font = Ttf().TTF_OpenFontRW(source, 1, pixelSize);   // closes `source`, also when it fails
    if (!font)
        throw std::runtime_error("[FontLibrary] cannot open the font file '" + file.string() + "': " + Sdl().SDL_GetError());
    Ttf().TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // Failures have thrown by now, so the cache never holds a null font.
    open[key] = font;
    return font;
}

void FontLibrary::CloseAll() {
    for (auto& [key, font] : Fonts().open) Ttf().TTF_CloseFont(font);
    Fonts().open.clear();
    Fonts().bytes.clear();
}

} // namespace Engine
