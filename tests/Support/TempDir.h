#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.
#include <filesystem>
#include <string>

namespace Testing {

// Whether this test program runs under a sanitizer, where the game's imports
// are ten to twenty times slower: the tests of big imports take smaller ones.
#ifdef SKYRUNG_SANITIZED
inline constexpr bool Sanitized = true;
#else
inline constexpr bool Sanitized = false;
#endif

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "skyrung-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

// The repository's root (for assets), from SKYRUNG_SOURCE_DIR or the working folder.
std::filesystem::path SourceDir();

// Every byte of a file, as it is; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& file);

// How many times `fragment` occurs in `text`, overlapping ones included.
size_t Occurrences(const std::string& text, const std::string& fragment);

// A committed game script with the files of its `screenshot` and `ui` lines
// placed in `dir`, written there as `name`; returns the written file.
std::filesystem::path ScriptWithFilesIn(const std::filesystem::path& script, const TempDir& dir, const std::string& name);

} // namespace Testing
