/*
 * Keeps synthesised samples in one file per recipe and sample rate, laid out as a fixed header,
 * the recipe's text and the raw floats. Storing and finding share one path function and one header
 * struct, so a change to either must suit both. The folder object decides what room there is and
 * which older entries go, while the checks on an entry's contents are made here. With no folder
 * set, both operations return at once without touching the disk.
 */
#include "Engine/Audio/SoundCache.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SafeFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace Engine {
namespace {

constexpr char SoundMagic[8] = {'S', 'K', 'Y', 'S', 'N', 'D', '1', '\0'};

// What an entry's file begins with; the recipe's text follows, then the samples.
struct SoundHeader {
    // The header is written and read as raw memory in the machine's own byte order. Its fields
    // fill 8 + 8 + 8 + 4 + 4 = 32 bytes without padding, so a 10-byte recipe with 100 samples
    // makes a file of 32 + 10 + 400 = 442 bytes.
    char magic[8];
    uint64_t recipeBytes;
    uint64_t frames;
    uint32_t sampleRate;
    uint32_t sampleBytes;   // bytes a sample (4: a float)
};

// 64-bit FNV-1a of the bytes.
uint64_t RecipeHash(const std::string& bytes) {
    // Each byte is mixed in before the multiplication, which wraps modulo 2^64 by design. Another
    // order or start value would change every file name and orphan the entries already kept.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

std::filesystem::path SoundCache::EntryPath(const std::string& recipe, int sampleRate) const {
    char name[96];
    // A 120-byte recipe at 44100 Hz gets 16 hex digits followed by "-120-44100.sound". The ending
    // must equal the suffix given to the store, or the entry would be neither counted nor removed.
    std::snprintf(name, sizeof name, "%016llx-%zu-%d.sound", static_cast<unsigned long long>(RecipeHash(recipe)),
                  recipe.size(), sampleRate);
    return _store.Folder() / name;
}

std::optional<std::vector<float>> SoundCache::Find(const std::string& recipe, int sampleRate, size_t frames) const {
    if (!Enabled()) return std::nullopt;
    const auto path = EntryPath(recipe, sampleRate);
    // Only the cache's own regular file is read, never one reached through a link.
    std::error_code kind;
    // A missing file also ends here, as a plain miss with no warning.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, kind))) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    SoundHeader h{};
    std::string kept;
    std::vector<float> samples;
    // The stored text size must match the caller's before anything is allocated, so the buffer
    // below is sized by the caller's recipe and not by the file.
    bool whole = static_cast<bool>(in.read(reinterpret_cast<char*>(&h), sizeof h)) &&
                 std::memcmp(h.magic, SoundMagic, sizeof SoundMagic) == 0 && h.recipeBytes == recipe.size() &&
                 h.sampleBytes == sizeof(float);
    if (whole) {
        kept.resize(recipe.size());
        whole = static_cast<bool>(in.read(kept.data(), static_cast<std::streamsize>(kept.size())));
    }
    if (whole && (kept != recipe || h.sampleRate != static_cast<uint32_t>(sampleRate) || h.frames != frames))
        return std::nullopt;   // another recipe of the same hash, or a length the synthesiser no longer makes
    if (whole) {
        samples.resize(frames);
        // Bytes left over after the last sample count as damage, just as a short read does.
        whole = static_cast<bool>(in.read(reinterpret_cast<char*>(samples.data()),
                                          static_cast<std::streamsize>(frames * sizeof(float)))) &&
                in.peek() == std::char_traits<char>::eof();
    }
    if (!whole) {
        Log::Warning("[Audio] the kept samples " + path.string() + " are damaged; making them again");
        return std::nullopt;
    }
    // Used now: the entry stays while older ones make room.
    CacheFolder::MarkUsed(path);
    return samples;
}

bool SoundCache::Store(const std::string& recipe, int sampleRate, const std::vector<float>& samples) const {
    if (!Enabled()) return false;
    const uint64_t bytes = sizeof(SoundHeader) + recipe.size() + samples.size() * sizeof(float);
    std::string folderError;
    // The folder has to exist before the next step, which asks for the free space at its path.
    if (!SafeFiles::MakePrivateFolder(_store.Folder(), folderError)) {
        Log::Warning("[Audio] the synthesised samples are not kept: " + folderError);
        return false;
    }
    std::error_code ec;
    // The disk is asked first, so no older entry is removed for a write the disk cannot take. Only
    // that first call sets the error code, which is how the message tells the two causes apart.
    if (!_store.DiskHasRoom(bytes, ec) || !_store.MakeRoom(bytes)) {
        Log::Warning("[Audio] the synthesised samples are not kept: " +
                     (ec ? "the cache folder cannot be used (" + ec.message() + ")"
                         : std::string("there is no room for them")));
        return false;
    }
    const auto path = EntryPath(recipe, sampleRate);
    SoundHeader h{};
    std::memcpy(h.magic, SoundMagic, sizeof SoundMagic);
    h.recipeBytes = recipe.size();
    h.frames = samples.size();
    h.sampleRate = static_cast<uint32_t>(sampleRate);
    h.sampleBytes = sizeof(float);
    std::string bytesOut(reinterpret_cast<const char*>(&h), sizeof h);
    bytesOut += recipe;
    bytesOut.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
    // A new private file beside the entry, renamed over it: never written through a link.
    std::string error;
    if (!SafeFiles::ReplaceFile(path, bytesOut, SafeFiles::PrivateFileMode, error)) {
        Log::Warning("[Audio] the synthesised samples cannot be kept as " + path.string() + ": " + error);
        return false;
    }
    return true;
}

} // namespace Engine
