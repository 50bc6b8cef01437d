#pragma once
// A folder of cache entries kept under a byte limit. An entry is a regular
// file directly in the folder whose name ends with the cache's suffix; every
// other thing there (a link, a folder, a pipe, a file of another name) is
// neither counted, followed nor removed. Room is made by removing the entries
// used longest ago (an entry's last write time is its use time), and the disk
// is asked to keep `keepFreeBytes` free beside what is written.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class CacheFolder {
public:
    // An empty folder is a cache that is off. `suffix` ends every entry's name (".raster").
    CacheFolder(std::filesystem::path folder, std::string suffix, uint64_t maxBytes, uint64_t keepFreeBytes)
        : _folder(std::move(folder)), _suffix(std::move(suffix)), _maxBytes(maxBytes), _keepFreeBytes(keepFreeBytes) {}

    bool Enabled() const { return !_folder.empty(); }
    const std::filesystem::path& Folder() const { return _folder; }

    // Whether `file`'s name is an entry's (the kind of the file is not looked at).
    bool IsEntryName(const std::filesystem::path& file) const { return file.extension() == _suffix; }

    // The bytes the entries take now.
    uint64_t SizeOnDisk() const;

    // Makes room for `bytes` more under the limit: removes the entries used
    // longest ago while the folder would pass it. False when `bytes` cannot fit
    // at all. With `staleTemporaries`, temporary files of entries (named
    // "<entry><suffix>.tmp...") left longer ago than that are removed too.
    bool MakeRoom(uint64_t bytes,
                  std::optional<std::chrono::seconds> staleTemporaries = std::nullopt) const;

    // Whether the disk keeps `keepFreeBytes` free after `bytes` more. `error`
    // is set when the free space cannot be found out (and false is given).
    bool DiskHasRoom(uint64_t bytes, std::error_code& error) const;

    // Marks an entry as used now.
    static void MarkUsed(const std::filesystem::path& entry);

    enum class WriteResult { Written, NotCreated, Failed };
    // Writes `parts` one after the other as `entry`: into a new private file
    // beside it (made here, never an existing one or a link), then renamed
    // over it. NotCreated: the temporary file could not be made (errno is
    // kept); Failed: writing or renaming it failed, and it is removed again.
    static WriteResult WriteEntry(const std::filesystem::path& entry, std::initializer_list<std::string_view> parts);

private:
    std::filesystem::path _folder;
    std::string _suffix;
    uint64_t _maxBytes;
    uint64_t _keepFreeBytes;
};

} // namespace Engine
