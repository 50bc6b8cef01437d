#pragma once
// The fonts of text labels, opened with SDL2_ttf from Debian's DejaVu fonts
// and kept open by style and pixel size. A font file that is missing or
// unreadable raises std::runtime_error naming the file.
#include <filesystem>
#include <map>
#include <utility>

struct _TTF_Font;

namespace Engine {

enum class FontStyle { Regular, Bold };

class FontLibrary {
public:
    FontLibrary() = delete;

    static constexpr const char* DefaultRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DefaultBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // The file used for a style; changing it closes the fonts opened from the old one.
    static std::filesystem::path FontFile(FontStyle style);
    static void SetFontFile(FontStyle style, std::filesystem::path file);
    // Back to the DejaVu files.
    static void UseDefaultFiles();

    // The font of `style` at `pixelSize` (clamped to 1..512), opened on first use.
    static _TTF_Font* Get(FontStyle style, int pixelSize);
    // Closes every open font.
    static void CloseAll();
};

} // namespace Engine
