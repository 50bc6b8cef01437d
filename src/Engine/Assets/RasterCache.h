#pragma once
// Finished rasters of SVG pictures kept on disk, so that later start-ups skip
// both parsing and drawing. An entry is keyed by a hash of the SVG file's
// content, the request (the pixel density or the pixel size asked for) and the
// librsvg version; a missing, stale or damaged entry is simply drawn again and
// rewritten. The cache never fills the disk: it holds at most `maxBytes`
// (the entries used longest ago go first), and an entry is not written when it
// would leave the disk with less than `keepFreeBytes`. A write that fails only
// costs speed: the picture is drawn again next time.
#include "Engine/Core/CacheFolder.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class RasterCache {
public:
    struct Entry {
        std::shared_ptr<Texture> texture;
        Vec2 intrinsicSize;   // the picture's own size in pixels
    };

    // Room for every picture of the game at a 1200 x 1600 window's density, and some at another size.
    static constexpr uint64_t DefaultMaxBytes = 256ull * 1024 * 1024;
    static constexpr uint64_t DefaultKeepFreeBytes = 256ull * 1024 * 1024;

    // An empty folder turns the cache off.
    explicit RasterCache(std::filesystem::path folder = {}, uint64_t maxBytes = DefaultMaxBytes,
                         uint64_t keepFreeBytes = DefaultKeepFreeBytes)
        : _store(std::move(folder), ".raster", maxBytes, keepFreeBytes) {}

    bool Enabled() const { return _store.Enabled(); }
    const std::filesystem::path& Folder() const { return _store.Folder(); }

    // The kept raster of `svg` for `request` (letters, digits, '.', '@' and 'x'), if any.
    std::optional<Entry> Find(std::string_view svg, const std::string& request, const std::string& textureName) const;
    // Keeps a raster; false (and a warning in the log) when it cannot be written.
    bool Store(std::string_view svg, const std::string& request, const Texture& texture, Vec2 intrinsicSize) const;
    // What a kept raster holds, read from its header alone: the entry's file
    // is checked to be whole by its length; a damaged one is logged and gives nothing.
    struct Header {
        int width = 0, height = 0;
        Vec2 intrinsicSize;
    };
    std::optional<Header> FindHeader(std::string_view svg, const std::string& request) const;
    // Reads a kept raster's pixels (width x height words into `pixels`); false when it is gone or damaged.
    bool ReadPixels(std::string_view svg, const std::string& request, std::vector<uint32_t>& pixels) const;
    // The picture's own size as kept with any entry of `svg`, if there is one
    // (no SVG parse needed to learn it).
    std::optional<Vec2> FindIntrinsicSize(std::string_view svg) const;
    // The file an entry lives in.
    std::filesystem::path EntryPath(std::string_view svg, const std::string& request) const;

    // 64-bit FNV-1a of the bytes.
    static uint64_t Hash(std::string_view bytes);

    // The bytes the cache's entries take now.
    uint64_t SizeOnDisk() const { return _store.SizeOnDisk(); }

private:
    // Makes room for `bytes` more: removes the entries used longest ago while
    // the cache would pass its limit, and temporary files left for over an
    // hour. False when the entry cannot fit at all or the disk is short of room.
    bool MakeRoom(uint64_t bytes) const;

    CacheFolder _store;
};

} // namespace Engine
