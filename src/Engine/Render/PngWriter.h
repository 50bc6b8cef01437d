#pragma once
// Writes pictures as PNG files (8 bits a channel; RGB when every pixel is
// opaque, RGBA otherwise), compressed with zlib.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

class PngWriter {
public:
    // The PNG file's bytes for `rgba` (width × height × 4 bytes, rows from the top).
    static std::vector<uint8_t> Encode(int width, int height, const uint8_t* rgba);
    // Writes the file through a temporary file beside it, so a failed write
    // leaves no half file; false with `error` naming the file when it cannot.
    static bool Write(const std::filesystem::path& file, int width, int height, const uint8_t* rgba,
                      std::string& error);
};

} // namespace Engine
