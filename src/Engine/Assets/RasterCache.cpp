#include "Engine/Assets/RasterCache.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SafeFiles.h"

#ifndef __EMSCRIPTEN__
#include <librsvg/rsvg.h>   // its version names the entries (the browser build is given the host's)
#endif

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>
#include <thread>
#include <vector>

namespace Engine {
namespace {

// Opens each entry and is compared first in ValidHeader. Change it whenever FileHeader or the
// pixel layout changes, so that files in the old layout are rejected instead of misread.
constexpr char Magic[8] = {'S', 'K', 'Y', 'R', 'A', 'S', 'T', '2'};

// Written and read as raw memory, so field order, sizes and byte order are the file format. The
// pixels follow directly, width x height words of 4 bytes: with a 40-byte header, a 100 x 50
// raster takes 40 + 20000 = 20040 bytes.
struct FileHeader {
    char magic[8];
    uint32_t width, height;
    uint64_t contentHash;
    uint64_t contentSize;
    float intrinsicWidth, intrinsicHeight;
};

} // namespace

bool RasterCache::MakeRoom(uint64_t bytes) const {
    // A process ended while writing an entry leaves its temporary file: gone after an hour.
    if (!_store.MakeRoom(bytes, std::chrono::hours(1))) return false;
    // The disk keeps its room for what matters more (the saves); when its free
    // space cannot be found out, the entry is written all the same.
    std::error_code unknown;
    return _store.DiskHasRoom(bytes, unknown) || unknown;
}

uint64_t RasterCache::Hash(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    // The unsigned type matters: a negative char would be sign-extended and flip the upper bits of
    // the hash as well, giving other names for content with bytes above 127.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

namespace {

// An entry's file name: content hash and size, the request, the librsvg version.
std::string EntryHead(std::string_view svg) {
    char head[64];
    std::snprintf(head, sizeof head, "%016llx-%zu-", static_cast<unsigned long long>(RasterCache::Hash(svg)), svg.size());
    return head;
}

// With the library version in the name, entries drawn by another version are no longer found; they
// still count towards the limit until MakeRoom removes them.
std::string EntryTail() {
    char tail[48];
    std::snprintf(tail, sizeof tail, "-rsvg%d.%d.%d.raster", LIBRSVG_MAJOR_VERSION, LIBRSVG_MINOR_VERSION,
                  LIBRSVG_MICRO_VERSION);
    return tail;
}

// Guards the sizes before a reader relies on them: at most 16384 x 16384 pixels, which is 1 GiB of
// data, and never zero. The magic comes first, so a foreign file is turned down without hashing
// the SVG.
bool ValidHeader(const FileHeader& h, std::string_view svg) {
    return std::memcmp(h.magic, Magic, sizeof Magic) == 0 && h.contentHash == RasterCache::Hash(svg) &&
           h.contentSize == svg.size() && h.width > 0 && h.height > 0 && h.width <= 16384 && h.height <= 16384;
}

} // namespace

namespace {

// A cached entry is opened only as a regular file of its own, never through a link.
FILE* OpenCachedEntry(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

} // namespace

#ifdef __EMSCRIPTEN__
namespace {

// The browser build draws no picture: its rasters come made on the host for a
// few densities. A request that none of them answers exactly takes the nearest
// larger raster of the same picture (the renderer scales it), else the largest.
struct KeptRaster {
    std::string file;
    bool own = false;   // drawn at a density ("own@D"), else at a pixel size
    double density = 0;
    uint32_t width = 0;
};

const std::vector<KeptRaster>& KeptRastersOf(const std::filesystem::path& folder, const std::string& head,
                                             const std::string& tail) {
    static std::mutex mutex;
    static std::map<std::string, std::map<std::string, std::vector<KeptRaster>>> index;   // folder, head
    std::lock_guard lock(mutex);
    auto [at, fresh] = index.try_emplace(folder.string());
    if (fresh) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const size_t dash = name.find('-', name.find('-') + 1);
            if (dash == std::string::npos || name.size() <= tail.size() ||
                name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
                continue;
            KeptRaster r;
            r.file = name;
            const std::string request = name.substr(dash + 1, name.size() - tail.size() - dash - 1);
            if (request.rfind("own@", 0) == 0) {
                r.own = true;
                r.density = std::atof(request.c_str() + 4);
            }
            if (FILE* f = std::fopen(it->path().c_str(), "rb")) {
                FileHeader h{};
                if (std::fread(&h, sizeof h, 1, f) == 1) r.width = h.width;
                std::fclose(f);
            }
            at->second[name.substr(0, dash + 1)].push_back(std::move(r));
        }
    }
    static const std::vector<KeptRaster> none;
    auto found = at->second.find(head);
    return found == at->second.end() ? none : found->second;
}

} // namespace
#endif

std::filesystem::path RasterCache::EntryPath(std::string_view svg, const std::string& request) const {
    std::string safe;
    for (char c : request) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '@') ? c : '_';
    auto exact = Folder() / (EntryHead(svg) + safe + EntryTail());
#ifdef __EMSCRIPTEN__
    // The shipped folder never changes while the page runs: its index answers
    // (each look at the file system is a call out to the page's).
    const auto& kept = KeptRastersOf(Folder(), EntryHead(svg), EntryTail());
    const std::string exactName = exact.filename().string();
    for (const auto& r : kept)
        if (r.file == exactName) return exact;
    const KeptRaster* best = nullptr;
    const bool own = request.rfind("own@", 0) == 0;
    const double density = own ? std::atof(request.c_str() + 4) : 0;
    const uint32_t width = own ? 0 : static_cast<uint32_t>(std::atoi(request.c_str()));
    auto larger = [&](const KeptRaster& r) { return own ? r.own && r.density >= density : r.width >= width; };
    auto size = [](const KeptRaster& r) { return r.own ? r.density * 1e6 : static_cast<double>(r.width); };
    for (const auto& r : kept) {
        if (own && !r.own) continue;
        if (!best) { best = &r; continue; }
        const bool a = larger(r), b = larger(*best);
        if ((a && !b) || (a && b && size(r) < size(*best)) || (!a && !b && size(r) > size(*best))) best = &r;
    }
    if (best) return Folder() / best->file;
#endif
    return exact;
}

std::optional<RasterCache::Header> RasterCache::FindHeader(std::string_view svg, const std::string& request) const {
    if (!Enabled()) return std::nullopt;
    auto path = EntryPath(svg, request);
    FILE* f = OpenCachedEntry(path);
    if (!f) return std::nullopt;
    FileHeader h{};
    std::optional<Header> found;
    struct stat info {};
    const bool known = ::fstat(::fileno(f), &info) == 0;
    if (std::fread(&h, sizeof h, 1, f) == 1 && ValidHeader(h, svg) && known &&
        static_cast<uintmax_t>(info.st_size) == sizeof h + static_cast<uintmax_t>(h.width) * h.height * sizeof(uint32_t))
        found = Header{static_cast<int>(h.width), static_cast<int>(h.height), {h.intrinsicWidth, h.intrinsicHeight}};
    if (!found) {
        std::fclose(f);
        Log::Warning("[Assets] ignoring the damaged cached raster " + path.string());
        return found;
    }
    // Marks the entry as used now, so that the oldest-used entries go first
    // when room is needed; one used within the last hour is left as it is
    // (a start finds every picture it shows without writing to the disk).
    if (std::time(nullptr) - info.st_mtime > 3600) ::futimens(::fileno(f), nullptr);
    std::fclose(f);
    return found;
}

bool RasterCache::ReadPixels(std::string_view svg, const std::string& request, std::vector<uint32_t>& pixels) const {
    if (!Enabled()) return false;
    auto path = EntryPath(svg, request);
    FILE* f = OpenCachedEntry(path);
    if (!f) return false;
    FileHeader h{};
    bool ok = std::fread(&h, sizeof h, 1, f) == 1 && ValidHeader(h, svg) &&
              static_cast<size_t>(h.width) * h.height == pixels.size() &&
              std::fread(pixels.data(), sizeof(uint32_t), pixels.size(), f) == pixels.size() && std::fgetc(f) == EOF;
    std::fclose(f);
    return ok;
}

std::optional<Vec2> RasterCache::FindIntrinsicSize(std::string_view svg) const {
    if (!Enabled()) return std::nullopt;
    const std::string head = EntryHead(svg), tail = EntryTail();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        FILE* f = OpenCachedEntry(it->path());
        if (!f) continue;
        FileHeader h{};
        const bool ok = std::fread(&h, sizeof h, 1, f) == 1 && ValidHeader(h, svg) && h.intrinsicWidth > 0 &&
                        h.intrinsicHeight > 0;
        std::fclose(f);
        if (ok) return Vec2{h.intrinsicWidth, h.intrinsicHeight};
    }
    return std::nullopt;
}

std::optional<RasterCache::Entry> RasterCache::Find(std::string_view svg, const std::string& request,
                                                    const std::string& textureName) const {
    if (!Enabled()) return std::nullopt;
    auto path = EntryPath(svg, request);
    FILE* f = OpenCachedEntry(path);
    if (!f) return std::nullopt;
    FileHeader h{};
    std::optional<Entry> entry;
    if (std::fread(&h, sizeof h, 1, f) == 1 && ValidHeader(h, svg)) {
        auto t = std::make_shared<Texture>(static_cast<int>(h.width), static_cast<int>(h.height), textureName);
        auto& px = t->MutablePixels();
        if (std::fread(px.data(), sizeof(uint32_t), px.size(), f) == px.size() && std::fgetc(f) == EOF) {
            t->Touch();
            entry = Entry{std::move(t), {h.intrinsicWidth, h.intrinsicHeight}};
        }
    }
    std::fclose(f);
    if (!entry) Log::Warning("[Assets] ignoring the damaged cached raster " + path.string());
    else {
        // Marks the entry as used now, so that the oldest-used entries go first when room is needed.
        CacheFolder::MarkUsed(path);
    }
    return entry;
}

bool RasterCache::Store(std::string_view svg, const std::string& request, const Texture& texture,
                        Vec2 intrinsicSize) const {
    if (!Enabled()) return false;
#ifdef __EMSCRIPTEN__
    // In the browser the cache is the one shipped with the page, kept whole:
    // making room for a scaled picture would give up shipped ones.
    (void)svg, (void)request, (void)texture, (void)intrinsicSize;
    return false;
#endif
    std::error_code ec;
    std::string folderError;
    if (!SafeFiles::MakePrivateFolder(Folder(), folderError)) ec = std::make_error_code(std::errc::permission_denied);
    auto path = EntryPath(svg, request);
    uint64_t bytes = sizeof(FileHeader) + static_cast<uint64_t>(texture.Pixels().size()) * sizeof(uint32_t);
    if (!ec && !MakeRoom(bytes)) {
        Log::Warning("[Assets] not keeping a raster in " + Folder().string() +
                     ": the cache is full or the disk is short of room");
        return false;
    }
    if (ec) {
        Log::Warning("[Assets] cannot keep a raster in " + Folder().string() + ": " + folderError);
        return false;
    }
    FileHeader h{};
    std::memcpy(h.magic, Magic, sizeof Magic);
    h.width = static_cast<uint32_t>(texture.Width());
    h.height = static_cast<uint32_t>(texture.Height());
    h.contentHash = Hash(svg);
    h.contentSize = svg.size();
    h.intrinsicWidth = intrinsicSize.x;
    h.intrinsicHeight = intrinsicSize.y;
    const auto& px = texture.Pixels();
    const auto written = CacheFolder::WriteEntry(
        path, {std::string_view(reinterpret_cast<const char*>(&h), sizeof h),
               std::string_view(reinterpret_cast<const char*>(px.data()), px.size() * sizeof(uint32_t))});
    if (written == CacheFolder::WriteResult::NotCreated)
        Log::Warning("[Assets] cannot keep a raster in " + Folder().string() + ": " + std::strerror(errno));
    else if (written == CacheFolder::WriteResult::Failed)
        Log::Warning("[Assets] cannot keep a raster in " + path.string());
    return written == CacheFolder::WriteResult::Written;
}

} // namespace Engine
