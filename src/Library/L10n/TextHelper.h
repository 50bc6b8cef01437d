#pragma once
// The texts of the current locale, shared by the whole process: loaded from
// the locale's property files under "Languages/" in the asset catalogue (a
// folder of files named after the locale, or one file by that name) and
// looked up by key. A key
// with no text answers itself, so a missing text shows its key on screen.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vostrel::Mossgard::Library::L10n {

class TextHelper {
public:
    static constexpr const char* Folder = "Languages/";

    // Starts an empty table and forgets which locale was loaded, so that the
    // next SetLocale reads its files again.
    TextHelper();

    // Loads the locale's files (nothing when it is the one loaded). Writes
    // "[TextHelper] load: " and the key to the log. A file that is not a text
    // asset, a malformed \u escape or a key repeated across the locale's files
    // stops the load with that error, after a log line naming the file; the
    // texts read before stay in the table and the locale counts as not loaded.
    void SetLocale(const std::string& localeKey);

    std::string GetText(const std::string& key) const;
    std::vector<std::string> GetText(const std::vector<std::string>& keys) const;

    // The locale whose files fill the table, if any.
    static std::optional<std::string> CurrentLocaleKey() { return _currentLocaleKey; }
    static size_t TextCount() { return _textTable.size(); }
    static bool HasText(const std::string& key) { return _textTable.count(key) > 0; }

private:
    static std::optional<std::string> _currentLocaleKey;
    static std::unordered_map<std::string, std::string> _textTable;
};

} // namespace Vostrel::Mossgard::Library::L10n
