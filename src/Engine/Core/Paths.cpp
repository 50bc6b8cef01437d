#include "Engine/Core/Paths.h"

#include "Engine/Core/SafeFiles.h"
#include "Engine/Core/Time.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace Engine {
namespace {

// The desktop's folder named by `variable`, else `~/<fallback>`, with the application's folder in it.
std::filesystem::path DesktopFolder(const char* variable, const char* fallback, const std::string& appName) {
    if (const char* base = std::getenv(variable); base && *base && std::filesystem::path(base).is_absolute())
        return std::filesystem::path(base) / appName;
    if (auto home = SafeFiles::HomeFolder(); !home.empty()) return home / fallback / appName;
    // No home folder at all (a bare service account): a folder of the user's own in
    // the system's temporary folder, made 0700 and refused when another user made it.
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    return (ec ? std::filesystem::path("/tmp") : temp) / (appName + "-" + std::to_string(::getuid())) / fallback;
}

} // namespace

// The folders are computed from the member _appName, as the parameter has been moved from;
// _appName must therefore stay declared before them.
Paths::Paths(std::string appName, std::filesystem::path dataDirOverride)
    : _appName(std::move(appName)),
      _dataDir(dataDirOverride.empty() ? DefaultDataDir(_appName) : std::move(dataDirOverride)),
      _cacheDir(DefaultCacheDir(_appName)) {}

std::filesystem::path Paths::DefaultDataDir(const std::string& appName) {
    return DesktopFolder("XDG_DATA_HOME", ".local/share", appName);
}

std::filesystem::path Paths::DefaultCacheDir(const std::string& appName) {
    return DesktopFolder("XDG_CACHE_HOME", ".cache", appName);
}

std::string Paths::UtcStamp() {
    int64_t ticks = Time::UtcNowTicks() - UnixEpochTicks;
    std::time_t seconds = static_cast<std::time_t>(ticks / 10000000);
    // Division rounds towards zero, so times before 1970 need rounding down: -1 tick gives 0,
    // corrected to -1 second.
    if (ticks % 10000000 < 0) --seconds;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

std::filesystem::path Paths::KeptAsideName(const std::filesystem::path& file, std::string_view why) {
    std::string base = file.string() + "." + std::string(why) + "-" + UtcStamp();
    std::filesystem::path kept = base;
    std::error_code ec;
    // The error_code overloads do not throw; a failed check counts as "not there" and ends the
    // loop.
    for (int n = 2; std::filesystem::exists(kept, ec) || std::filesystem::exists(kept.string() + "-wal", ec); ++n)
        kept = base + "-" + std::to_string(n);
    return kept;
}

} // namespace Engine
