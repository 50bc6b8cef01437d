/*
 * Keeps a flat folder of files under a byte limit without any index in memory: sizes and last
 * write times are read from the disk at each call. Marking an entry as used renews its write time,
 * and making room removes entries in the order of those times. Writing an entry checks neither the
 * limit nor the free space, so a caller asks for both beforehand.
 */
#include "Engine/Core/CacheFolder.h"

#include "Engine/Core/SafeFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {

// A regular file of the folder's own: a link is not followed to one.
bool OwnRegularFile(const std::filesystem::directory_entry& it, std::error_code& e) {
    return std::filesystem::is_regular_file(it.symlink_status(e));
}

} // namespace

uint64_t CacheFolder::SizeOnDisk() const {
    uint64_t total = 0;
    std::error_code ec;
    // A folder that cannot be opened sets the error code and gives a total of 0; an error midway
    // ends the walk with what was counted so far.
    for (std::filesystem::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (IsEntryName(it->path()) && OwnRegularFile(*it, e)) {
            const auto size = it->file_size(e);
            if (!e) total += size;
        }
    }
    return total;
}

bool CacheFolder::MakeRoom(uint64_t bytes, std::optional<std::chrono::seconds> staleTemporaries) const {
    // A request larger than the whole limit is refused before any entry is removed for it.
    if (bytes > _maxBytes) return false;
    struct Kept {
        std::filesystem::path path;
        std::filesystem::file_time_type used;
        uint64_t size;
    };
    std::vector<Kept> entries;
    uint64_t total = 0;
    // A temporary such as "a.sound.tmp12-34" has the extension ".tmp12-34", so it does not pass as
    // an entry and has to be found by this text inside its name.
    const std::string temporary = _suffix + ".tmp";
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        // A process ended while writing an entry leaves its temporary file behind.
        if (staleTemporaries && it->path().filename().string().find(temporary) != std::string::npos &&
            OwnRegularFile(*it, e) && now - it->last_write_time(e) > *staleTemporaries) {
            std::filesystem::remove(it->path(), e);
            continue;
        }
        if (!IsEntryName(it->path()) || !OwnRegularFile(*it, e)) continue;
        Kept k{it->path(), it->last_write_time(e), it->file_size(e)};
        if (e) continue;
        total += k.size;
        entries.push_back(std::move(k));
    }
    std::sort(entries.begin(), entries.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
    for (const Kept& k : entries) {
        // With a limit of 100, entries of 40 (oldest), 30 and 20, and 25 more asked for, 90 + 25
        // is too much; removing the 40 leaves 50 + 25 = 75 and the loop stops.
        if (total + bytes <= _maxBytes) break;
        std::error_code e;
        // Only a removal that happened lowers the total. After a failed one the next oldest entry
        // is tried, and the final test gives false if too little went.
        if (std::filesystem::remove(k.path, e)) total -= k.size;
    }
    return total + bytes <= _maxBytes;
}

bool CacheFolder::DiskHasRoom(uint64_t bytes, std::error_code& error) const {
    const auto space = std::filesystem::space(_folder, error);
    return !error && space.available >= bytes + _keepFreeBytes;
}

void CacheFolder::MarkUsed(const std::filesystem::path& entry) {
    std::error_code ec;
    // A failure is ignored: the entry merely keeps its older time and is removed sooner.
    std::filesystem::last_write_time(entry, std::filesystem::file_time_type::clock::now(), ec);
}

CacheFolder::WriteResult CacheFolder::WriteEntry(const std::filesystem::path& entry,
                                                 std::initializer_list<std::string_view> parts) {
    auto temp = entry;
    // The process and thread in the name keep simultaneous writers of one entry apart. Staying in
    // the same folder keeps the rename within one file system.
    temp += ".tmp" + std::to_string(::getpid()) + "-" +
            std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    // The umask can take bits from the mode given here, so fchmod sets it again exactly.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          SafeFiles::PrivateFileMode);
    if (fd < 0) return WriteResult::NotCreated;
    ::fchmod(fd, SafeFiles::PrivateFileMode);
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        // Closing and removing may overwrite errno, which the caller reads to learn why fdopen
        // failed.
        const int kept = errno;
        ::close(fd);
        std::error_code e;
        std::filesystem::remove(temp, e);
        errno = kept;
        return WriteResult::NotCreated;
    }
    bool ok = true;
    for (std::string_view part : parts) ok = ok && std::fwrite(part.data(), 1, part.size(), f) == part.size();
    // fclose stands first so that it runs even after a failed write. It also flushes the buffer,
    // so a full disk may show only here, before the rename could put a cut-off file in place.
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp, entry, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temp, ec);
    return ok ? WriteResult::Written : WriteResult::Failed;
}

} // namespace Engine
