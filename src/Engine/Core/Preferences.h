#pragma once
// The engine's key-value preference store: integers and strings by key, for
// the player's settings. It lives in the file Paths::PreferencesFileName of the
// folder the runtime gives it when it starts, is read on first use and written on request
// (Save) or, for changes not yet saved, when the runtime ends. Writing goes
// through a temporary file that replaces the old one in one step, so a crash
// never leaves half a file. A file that cannot be read is reported in the log
// and kept aside under a new name beside it before anything new is written;
// the store then answers the defaults. Without a runtime or data folder the
// store lives in memory only.
#include "Engine/Core/Paths.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Engine {

class Preferences {
public:
    static constexpr const char* FileName = Paths::PreferencesFileName;
    // A preferences file larger than this is not read (kept aside as damaged).
    static constexpr uint64_t MaxFileBytes = 64ull << 20;

    Preferences() = delete;

    // The stored value, or `defaultValue` when the key is absent or holds the other kind.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the store to its file now. False, with an error in the log, when
    // it cannot (the store keeps its values in memory).
    static bool Save();
    // The store's file; empty when it lives in memory only.
    static std::filesystem::path FilePath();

    // The runtime's side, when it starts: the folder the store lives in (empty:
    // memory only). A store read from another folder is first written there.
    static void UseFolder(const std::filesystem::path& folder);
    // The runtime's side, when it ends: writes unsaved changes and forgets the
    // store, so that the next runtime reads its own data folder.
    static void Close();
};

} // namespace Engine
