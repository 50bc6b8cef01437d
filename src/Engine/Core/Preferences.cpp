/*
 * Keeps integer and text settings in one in-memory map shared by the whole process and stores them
 * as a JSON object in the data folder. Each public call locks the store's mutex; the readers and
 * setters then go through Ready, which loads the file on first use or after the folder has
 * changed. Setters change only the map and mark it dirty; the file is written by Save, by Close,
 * or when Ready moves to another folder. A file that cannot be read is moved aside, and if that
 * fails too, saving is blocked.
 */
#include "Engine/Core/Preferences.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Paths.h"
#include "Engine/Core/JsonShape.h"
#include "Engine/Core/SafeFiles.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <unistd.h>
#include <variant>

namespace Engine {
namespace {

using Value = std::variant<int, std::string>;

// `folder` is where the current values came from, `givenFolder` where they should come from; Ready
// reloads when the two differ. The mutex guards all the other fields.
struct Store {
    std::mutex mutex;
    bool loaded = false;
    std::filesystem::path folder;        // empty: memory only
    std::filesystem::path givenFolder;   // the runtime's data folder, as it gave it
    std::map<std::string, Value> values;
    // Set by changes to the values and cleared by a load or a successful save; a failed save
    // leaves it set, so Close tries once more.
    bool dirty = false;
    bool blocked = false;                // an unreadable file is still in the way: never overwrite it
};

Store& TheStore() {
    static Store store;
    return store;
}

std::filesystem::path FileIn(const std::filesystem::path& folder) {
    return folder.empty() ? std::filesystem::path() : folder / Preferences::FileName;
}

// Reads the file into `out`; false with `why` set when it is not a store we
// wrote. A setting of a kind the store does not keep (a boolean, a fraction, a
// list) is left out with a line in the log, so that it alone goes back to its
// default and every other setting is kept.
// The text with every number too large for any reader (1e400) written as
// null, so that the setting holding it alone goes back to its default instead
// of the whole file being refused. Strings are stepped over as they are.
void WriteHugeNumbersAsNull(std::string& text) {
    // `copied` is the index of the first character of `text` not yet in `out`. For
    // {"a":1e400,"b":2} the number starts at 5 and ends before 10: `out` becomes {"a":null,
    // `copied` becomes 10, and the rest is appended after the loop.
    std::string out;
    size_t copied = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        // The character at `i` is a digit or a minus sign, so the run is at least one long. strchr
        // also matches the terminating zero of its list, which is why a zero byte in the text is
        // tested for separately.
        size_t end = i;
        while (end < text.size() && std::strchr("+-.0123456789eE", text[end]) && text[end] != '\0') ++end;
        std::string number = text.substr(i, end - i);
        // strtod returns an infinity of either sign on overflow, so -1e400 is caught too, while a
        // tiny number such as 1e-400 is left alone.
        if (std::isinf(std::strtod(number.c_str(), nullptr))) {
            out.append(text, copied, i - copied);
            out += "null";
            copied = end;
        }
        // The loop's own ++i then lands on the first character after the number.
        i = end - 1;
    }
    if (copied == 0) return;   // the usual case: the text is left as it is, uncopied
    out.append(text, copied, std::string::npos);
    text = std::move(out);
}

bool ReadFile(const std::filesystem::path& file, std::map<std::string, Value>& out, std::string& why) {
    std::string text;
    if (SafeFiles::ReadRegularFile(file, Preferences::MaxFileBytes, text, why) != SafeFiles::ReadResult::Ok) {
        // Load has just found the file, so a failure without a reason means it vanished in
        // between.
        if (why.empty()) why = "cannot be opened: it is gone";
        return false;
    }
    // Must come before both passes below, since the parser reports a number out of range as an
    // error and would refuse the whole text.
    WriteHugeNumbersAsNull(text);
    // Checked before anything is built: too deep a nesting is refused at its 65th level.
    if (std::string shape = JsonShape::Check(text, JsonShape::DefaultMaxDepth, false); !shape.empty()) {
        why = shape;
        return false;
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        why = std::string("not valid JSON: ") + e.what();
        return false;
    }
    if (!root.is_object()) {
        why = "not a JSON object";
        return false;
    }
    for (auto& [key, value] : root.items()) {
        if (value.is_string()) {
            out[key] = value.get<std::string>();
        } else if (value.is_number_integer() &&
                   (value.is_number_unsigned()
                        ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                        : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                              value.get<int64_t>() <= std::numeric_limits<int>::max())) {
            // The value is known to fit by now. Unsigned and signed numbers are compared in their
            // own 64-bit type, so nothing wraps: 2147483647 is kept, while 2147483648 goes to the
            // log. A null left by WriteHugeNumbersAsNull ends up there as well.
            out[key] = static_cast<int>(value.get<int64_t>());
        } else {
            Log::Error("[Preferences] Load : the value of '" + key + "' in '" + file.string() +
                       "' is neither a 32-bit integer nor a string; that setting is back to its default");
        }
    }
    return true;
}

// Marks the store loaded before anything can fail, so a bad file is handled and logged once and
// not on every access. A missing file simply leaves the map empty. The caller holds the mutex.
void Load(Store& s, const std::filesystem::path& folder) {
    s.loaded = true;
    s.folder = folder;
    s.values.clear();
    s.dirty = false;
    s.blocked = false;
    if (folder.empty()) return;
    std::filesystem::path file = FileIn(folder);
    std::error_code ec;
    std::string lookError;
    if (!SafeFiles::Exists(file, lookError)) {
        if (!lookError.empty()) {
            Log::Error("[Preferences] Load : " + lookError +
                       "; the defaults are used and the file is not written");
            // Whether a file is there is unknown, so a save could destroy good settings; the block
            // lasts until the next Load or Close.
            s.blocked = true;
        }
        return;
    }
    std::map<std::string, Value> read;
    std::string why;
    if (ReadFile(file, read, why)) {
        // Taken over only after the whole file was read, so a damaged one contributes no settings.
        s.values = std::move(read);
        return;
    }
    std::filesystem::path kept = Paths::KeptAsideName(file, "damaged");
    std::filesystem::rename(file, kept, ec);
    if (ec) {
        Log::Error("[Preferences] Load : the preferences file '" + file.string() + "' is damaged (" + why +
                   ") and cannot be kept aside as '" + kept.string() + "' (" + ec.message() +
                   "); the defaults are used and the file is not overwritten");
        s.blocked = true;
        return;
    }
    Log::Error("[Preferences] Load : the preferences file '" + file.string() + "' is damaged (" + why +
               "); it was kept as '" + kept.string() + "' and the defaults are used");
}

bool SaveLocked(Store& s);

// The caller holds the mutex and keeps it while using the returned store. Every access compares
// the folders, so a change made by UseFolder takes effect here.
Store& Ready() {
    Store& s = TheStore();
    const std::filesystem::path& folder = s.givenFolder;
    if (!s.loaded || s.folder != folder) {
        // `s.folder` is still the old folder at this point, so unsaved changes go where they
        // belong; Load then clears them from memory.
        if (s.loaded && s.dirty) SaveLocked(s);
        Load(s, folder);
    }
    return s;
}

// The caller holds the mutex. With no folder there is nothing to write, which counts as success.
bool SaveLocked(Store& s) {
    if (s.folder.empty()) {
        s.dirty = false;
        return true;
    }
    std::filesystem::path file = FileIn(s.folder);
    if (s.blocked) {
        Log::Error("[Preferences] Save : '" + file.string() +
                   "' could not be read or kept aside, so it is not overwritten; the preferences were not saved");
        return false;
    }
    nlohmann::json root = nlohmann::json::object();
    for (auto& [key, value] : s.values) {
        if (auto* i = std::get_if<int>(&value)) root[key] = *i;
        else root[key] = std::get<std::string>(value);
    }
    std::string text;
    try {
        // The whole text is built before the disk is touched, so a key or text that cannot be
        // written leaves the existing file as it was.
        text = root.dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        Log::Error(std::string("[Preferences] Save : a key or text is not valid UTF-8 (") + e.what() +
                   "); the preferences were not saved");
        return false;
    }
    std::string error;
    // The folder is made first, and the file is not attempted if that fails.
    if (!SafeFiles::MakePrivateFolder(s.folder, error) || !SafeFiles::ReplaceFile(file, text, SafeFiles::PrivateFileMode, error)) {
        Log::Error("[Preferences] Save : " + error);
        return false;
    }
    s.dirty = false;
    return true;
}

} // namespace

int Preferences::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(TheStore().mutex);
    Store& s = Ready();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // Nothing is converted: a key that holds the text "5" gives the default here, just as an
    // integer does in GetString.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(TheStore().mutex);
    Store& s = Ready();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    if (auto* text = std::get_if<std::string>(&it->second)) return *text;
    return defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
    std::lock_guard lock(TheStore().mutex);
    Store& s = Ready();
    // Replaces a text held under the same key, kind included.
    s.values[key] = value;
    s.dirty = true;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(TheStore().mutex);
    Store& s = Ready();
    s.values[key] = value;
    s.dirty = true;
}

bool Preferences::HasKey(const std::string& key) {
    std::lock_guard lock(TheStore().mutex);
    return Ready().values.count(key) > 0;
}

void Preferences::DeleteKey(const std::string& key) {
    std::lock_guard lock(TheStore().mutex);
    Store& s = Ready();
    // Deleting an absent key changes nothing and so does not call for a save.
    if (s.values.erase(key)) s.dirty = true;
}

void Preferences::DeleteAll() {
    std::lock_guard lock(TheStore().mutex);
    Store& s = Ready();
    // Has to be tested before the map is cleared.
    if (!s.values.empty()) s.dirty = true;
    s.values.clear();
}

bool Preferences::Save() {
    std::lock_guard lock(TheStore().mutex);
    // Writes even when nothing is dirty, unlike Close.
    return SaveLocked(Ready());
}

std::filesystem::path Preferences::FilePath() {
    std::lock_guard lock(TheStore().mutex);
    // Empty while the store is memory only. Asking for the path may itself load the file, through
    // Ready.
    return FileIn(Ready().folder);
}

void Preferences::UseFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(TheStore().mutex);
    // Only notes the folder; saving the old values and loading the new ones wait for the next call
    // that goes through Ready.
    TheStore().givenFolder = folder;
}

void Preferences::Close() {
    std::lock_guard lock(TheStore().mutex);
    // Goes around Ready, so closing never loads a file. `givenFolder` is kept, and the next access
    // loads from it again.
    Store& s = TheStore();
    if (s.loaded && s.dirty) SaveLocked(s);
    s.loaded = false;
    s.folder.clear();
    s.values.clear();
    s.dirty = false;
    s.blocked = false;
}

} // namespace Engine
