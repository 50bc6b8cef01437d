#include "Engine/Assets/RasterCache.h"

#include "Engine/Core/Log.h"

#include <librsvg/rsvg.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Engine {
namespace {

constexpr char Magic[8] = {'S', 'K', 'Y', 'R', 'A', 'S', 'T', '2'};

struct Header {
    char magic[8];
    uint32_t width, height;
    uint64_t contentHash;
    uint64_t contentSize;
    float intrinsicWidth, intrinsicHeight;
};

} // namespace

uint64_t RasterCache::Hash(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::filesystem::path RasterCache::EntryPath(std::string_view svg, const std::string& request) const {
    std::string safe;
    for (char c : request) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '@') ? c : '_';
    char head[64];
    std::snprintf(head, sizeof head, "%016llx-%zu-", static_cast<unsigned long long>(Hash(svg)), svg.size());
    char tail[48];
    std::snprintf(tail, sizeof tail, "-rsvg%d.%d.%d.raster", LIBRSVG_MAJOR_VERSION, LIBRSVG_MINOR_VERSION,
                  LIBRSVG_MICRO_VERSION);
    return _folder / (head + safe + tail);
}

std::optional<RasterCache::Entry> RasterCache::Find(std::string_view svg, const std::string& request,
                                                    const std::string& textureName) const {
    if (!Enabled()) return std::nullopt;
    auto path = EntryPath(svg, request);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    Header h{};
    std::optional<Entry> entry;
    if (std::fread(&h, sizeof h, 1, f) == 1 && std::memcmp(h.magic, Magic, sizeof Magic) == 0 &&
        h.contentHash == Hash(svg) && h.contentSize == svg.size() && h.width > 0 && h.height > 0 &&
        h.width <= 16384 && h.height <= 16384) {
        auto t = std::make_shared<Texture>(static_cast<int>(h.width), static_cast<int>(h.height), textureName);
        auto& px = t->MutablePixels();
        if (std::fread(px.data(), sizeof(uint32_t), px.size(), f) == px.size() && std::fgetc(f) == EOF) {
            t->Touch();
            entry = Entry{std::move(t), {h.intrinsicWidth, h.intrinsicHeight}};
        }
    }
    std::fclose(f);
    if (!entry) Log::Warning("[Assets] ignoring the damaged cached raster " + path.string());
    return entry;
}

bool RasterCache::Store(std::string_view svg, const std::string& request, const Texture& texture,
                        Vec2 intrinsicSize) const {
    if (!Enabled()) return false;
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    auto path = EntryPath(svg, request);
    auto temp = path;
    temp += ".tmp" + std::to_string(::getpid());
    FILE* f = ec ? nullptr : std::fopen(temp.c_str(), "wb");
    if (!f) {
        Log::Warning("[Assets] cannot keep a raster in " + _folder.string() + ": " +
                     (ec ? ec.message() : std::string(std::strerror(errno))));
        return false;
    }
    Header h{};
    std::memcpy(h.magic, Magic, sizeof Magic);
    h.width = static_cast<uint32_t>(texture.Width());
    h.height = static_cast<uint32_t>(texture.Height());
    h.contentHash = Hash(svg);
    h.contentSize = svg.size();
    h.intrinsicWidth = intrinsicSize.x;
    h.intrinsicHeight = intrinsicSize.y;
    const auto& px = texture.Pixels();
    bool ok = std::fwrite(&h, sizeof h, 1, f) == 1 && std::fwrite(px.data(), sizeof(uint32_t), px.size(), f) == px.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        Log::Warning("[Assets] cannot keep a raster in " + path.string());
    }
    return ok;
}

} // namespace Engine
