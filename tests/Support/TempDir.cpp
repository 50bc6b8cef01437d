/*
 * Gives tests folders of their own that vanish afterwards, and small helpers for reading,
 * searching and rewriting files. One static object does its work before main: it points
 * XDG_CACHE_HOME at a fresh folder, which programs started later inherit.
 */
#include "Support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace Testing {

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp creates the folder and writes its final name over the six X's in place, so `pattern`
    // then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    _path = pattern;
}

TempDir::~TempDir() {
    // The form with an error code does not throw on a failed removal, as a destructor must not.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

namespace {

// The programs that tests start (the game itself) keep their cache in a
// folder of the test run, never in the player's cache folder.
struct TestCacheFolder {
    TestCacheFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skyrung-test-cache-XXXXXX").string();
        // On failure `path` stays empty, which tells the destructor that there is nothing to
        // remove.
        if (!mkdtemp(pattern.data())) return;
        path = pattern;
        ::setenv("XDG_CACHE_HOME", pattern.c_str(), 1);
    }
    ~TestCacheFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};
TestCacheFolder g_testCacheFolder;

} // namespace

std::filesystem::path SourceDir() {
    // A variable that is set but empty counts as not set.
    if (const char* dir = std::getenv("SKYRUNG_SOURCE_DIR"); dir && *dir) return dir;
    return std::filesystem::current_path();
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Occurrences(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    // Moves on by one character, not by the fragment's length, so "aa" is found twice in "aaa".
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

std::filesystem::path ScriptWithFilesIn(const std::filesystem::path& script, const TempDir& dir, const std::string& name) {
    std::istringstream in(ReadAll(script));
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        // "<time> screenshot FILE" and "<time> ui FILE": the file goes into the folder.
        std::istringstream words(line);
        std::string time, command, file;
        words >> time >> command >> file;
        // "2 screenshot a.png" becomes "2 screenshot <dir>/a.png". Lines starting with # and other
        // commands are copied unchanged.
        if ((command == "screenshot" || command == "ui") && !file.empty() && time[0] != '#')
            line = time + " " + command + " " + (dir.Path() / file).string();
        out << line << "\n";
    }
    auto written = dir / name;
    std::ofstream(written) << out.str();
    return written;
}

} // namespace Testing
