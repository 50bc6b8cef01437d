#pragma once
// Synthesised samples of long clips kept on disk, so that a later start reads
// them instead of synthesising them again. An entry is keyed by its recipe
// (the recipe's JSON text, which is kept in the entry and compared whole) and
// the sample rate; a missing, stale or damaged entry is synthesised again and
// rewritten, a damaged one said in the log. Entries are written to a temporary
// file that replaces the old one in one step. The cache holds at most
// `maxBytes` of samples (the entries used longest ago go first) and writes
// nothing that would leave the disk with less than `keepFreeBytes`; a write
// that fails only costs the synthesis next time.
#include "Engine/Core/CacheFolder.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class SoundCache {
public:
    static constexpr uint64_t DefaultMaxBytes = 64ull * 1024 * 1024;
    static constexpr uint64_t DefaultKeepFreeBytes = 256ull * 1024 * 1024;
    // Clips at least this long (in seconds) are kept; shorter ones are quicker made than read.
    static constexpr double LongClipSeconds = 2.0;

    // An empty folder turns the cache off.
    explicit SoundCache(std::filesystem::path folder = {}, uint64_t maxBytes = DefaultMaxBytes,
                        uint64_t keepFreeBytes = DefaultKeepFreeBytes)
        : _store(std::move(folder), ".sound", maxBytes, keepFreeBytes) {}

    bool Enabled() const { return _store.Enabled(); }
    // The kept samples of `recipe` at `sampleRate`, exactly `frames` of them, if any.
    std::optional<std::vector<float>> Find(const std::string& recipe, int sampleRate, size_t frames) const;
    // Keeps the samples; false (and a line in the log) when they cannot be written.
    bool Store(const std::string& recipe, int sampleRate, const std::vector<float>& samples) const;
    // The file an entry lives in.
    std::filesystem::path EntryPath(const std::string& recipe, int sampleRate) const;
    // The bytes the cache's entries take now.
    uint64_t SizeOnDisk() const { return _store.SizeOnDisk(); }

private:
    CacheFolder _store;
};

} // namespace Engine
