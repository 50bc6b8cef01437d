#pragma once
// Where the game's files live on this machine, decided in one place:
// - the data folder: save database, preferences, log, lock and screenshots
//   (the --data-dir folder, else $XDG_DATA_HOME/<app>, else ~/.local/share/<app>);
// - the cache folder: pictures as drawn for this screen, safe to delete
//   ($XDG_CACHE_HOME/<app>, else ~/.cache/<app>);
// - the asset folder: found by the asset lookup (Engine::AssetLocation: --assets
//   DIR, else beside the program) and recorded here, so that everything asks
//   this one owner.
// The file names inside the data folder are spelled here and nowhere else.
// Also the one UTC time stamp of file names that are kept aside.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

class Paths {
public:
    // `appName` names the folders and the log; `dataDirOverride` (a --data-dir
    // folder) replaces the desktop's data folder when it is not empty.
    explicit Paths(std::string appName, std::filesystem::path dataDirOverride = {});

    const std::string& AppName() const { return _appName; }
    const std::filesystem::path& DataDir() const { return _dataDir; }
    const std::filesystem::path& CacheDir() const { return _cacheDir; }
    // The log file in the data folder: "<app>.log".
    std::filesystem::path LogFile() const { return _dataDir / (_appName + LogSuffix); }
    // The file that tells other processes this data folder is in use: "<app>.lock".
    std::filesystem::path LockFile() const { return _dataDir / (_appName + LockSuffix); }
    // Screenshots taken without a file name go here: the data folder, never the working folder.
    const std::filesystem::path& ScreenshotFolder() const { return _dataDir; }
    // The asset folder, as the asset lookup found it at start.
    const std::filesystem::path& AssetDir() const { return _assetDir; }
    void SetAssetDir(std::filesystem::path folder) { _assetDir = std::move(folder); }

    // The desktop's folders for an application.
    static std::filesystem::path DefaultDataDir(const std::string& appName);
    static std::filesystem::path DefaultCacheDir(const std::string& appName);

    // "YYYYMMDD-HHMMSS" of the engine's UTC clock (Time::UtcNowTicks).
    static std::string UtcStamp();
    // A free name beside `file` for keeping it aside: "<file>.<why>-<UTC stamp>",
    // with "-2", "-3", ... added when that name (or its "-wal" file) is taken.
    static std::filesystem::path KeptAsideName(const std::filesystem::path& file, std::string_view why);

    // The files of the data folder: the save database and the preference store.
    static constexpr const char* DatabaseFileName = "save.db";
    static constexpr const char* PreferencesFileName = "preferences.json";
    // A window screenshot: "<prefix><local time stamp>[-<n>]<extension>".
    static constexpr const char* ScreenshotPrefix = "screenshot-";
    static constexpr const char* ScreenshotExtension = ".png";

    // The cache folder's name under the data folder in earlier versions; it is
    // removed at start, since the cache now lives in the cache folder.
    static constexpr const char* OldCacheFolderName = "cache";

private:
    static constexpr const char* LogSuffix = ".log";
    static constexpr const char* LockSuffix = ".lock";

    std::string _appName;
    std::filesystem::path _dataDir;
    std::filesystem::path _cacheDir;
    std::filesystem::path _assetDir;
};

} // namespace Engine
