// The game's own language files: every locale loads without a fault, every
// locale holds every key that the code uses (found in the sources) and every
// key that the menus still to be written will use (the list below), the
// locales hold the same keys, and every text formats with the arguments its
// placeholders ask for.
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Library/L10n/PropertiesUtils.h"
#include "Library/Utils/CompositeFormat.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using Vostrel::Mossgard::Library::L10n::PropertiesUtils;
using Vostrel::Mossgard::Library::Utils::CompositeFormat;
using Vostrel::Mossgard::Library::Utils::FormatArg;

namespace {

const std::vector<std::string> Locales = {"en", "ru"};

// Keys that the menus, the shop and the dialogs show through their designer-set
// labels and that no source file names yet. Each stays here until its menu is
// written; a key found in the sources may stay here as well.
const std::vector<std::string> PlannedKeys = {
    // Main menu
    "menu_title", "menu_highscore", "menu_progress", "menu_play", "menu_shop", "menu_leaderboards",
    "menu_achievements", "menu_sound", "menu_language",
    // Game panel
    "game_tap_hint", "game_score", "game_floors",
    // Pause and result menus
    "pause_title", "pause_score", "pause_progress", "pause_resume", "pause_exit",
    "result_title", "result_score", "result_progress", "result_restart", "result_exit",
    // Rate prompt
    "rate_title", "rate_message", "rate_yes", "rate_no", "rate_later",
    // Shop and its toasts
    "shop_title", "shop_coins", "shop_choose", "shop_chosen", "shop_back",
    "shop_no_enough_money", "shop_active_toast", "shop_blocked_toast",
    // The ten characters
    "person_blue_name", "person_blue_description", "person_pink_name", "person_pink_description",
    "person_drunk_name", "person_drunk_description", "person_black_name", "person_black_description",
    "person_green_name", "person_green_description", "person_beard_name", "person_beard_description",
    "person_devil_name", "person_devil_description", "person_rubber_name", "person_rubber_description",
    "person_diver_name", "person_diver_description", "person_ironman_name", "person_ironman_description",
    // Dialogs, the progress overlay and the choose-count dialog
    "dialog_ok", "dialog_yes", "dialog_no", "dialog_cancel", "dialog_close", "dialog_exit_title",
    "dialog_exit_message", "progress_wait", "choose_count_title", "choose_count_rate", "choose_count_count",
    "choose_count_total", "choose_count_confirm", "choose_count_reset",
};

std::filesystem::path AssetDir() { return Testing::SourceDir() / "assets"; }

std::map<std::string, std::string> LoadLocale(const std::string& locale) {
    Engine::Assets::SetRoot(AssetDir());
    PropertiesUtils::Properties table;
    for (const auto& file : Engine::Assets::LoadAll("Languages/" + locale)) {
        EXPECT_EQ(file.kind, Engine::AssetKind::Text) << file.path;
        PropertiesUtils::Load(table, file.bytes);
    }
    return {table.begin(), table.end()};
}

// A text key's shape: lower-case words joined by underscores ("menu_play").
bool LooksLikeKey(const std::string& s) {
    if (s.empty() || s[0] < 'a' || s[0] > 'z' || s.find('_') == std::string::npos) return false;
    char previous = 0;
    for (char c : s) {
        bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!word && c != '_') return false;
        if (c == '_' && previous == '_') return false;
        previous = c;
    }
    return s.back() != '_';
}

// The string literals of one line of source.
std::vector<std::string> Literals(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while ((i = line.find('"', i)) != std::string::npos) {
        size_t end = line.find('"', i + 1);
        if (end == std::string::npos) break;
        out.push_back(line.substr(i + 1, end - i - 1));
        i = end + 1;
    }
    return out;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Keys named in the sources: every key-shaped literal on a line that shows a
// text by key or gives a text key to a widget or a catalogue entry, and the
// name and description keys of the characters wherever they stand.
std::set<std::string> KeysInSources() {
    const std::vector<std::string> tokens = {"SetText", "SetTitle", "SetMessage", "ShowToast", "ShowOneButtonDialog",
                                             "ShowTwoButtonsDialog", "SetMultiText", "SetFormattedMultiText",
                                             "LocalizedText", "TextKey", "NameKey", "DescriptionKey"};
    std::set<std::string> keys;
    for (auto& entry : std::filesystem::recursive_directory_iterator(Testing::SourceDir() / "src")) {
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::string text;
        while (std::getline(in, text)) {
            bool shows = std::any_of(tokens.begin(), tokens.end(),
                                     [&](const std::string& t) { return text.find(t) != std::string::npos; });
            for (const auto& literal : Literals(text)) {
                if (!LooksLikeKey(literal)) continue;
                bool person = literal.rfind("person_", 0) == 0 && (EndsWith(literal, "_name") || EndsWith(literal, "_description"));
                if (shows || person) keys.insert(literal);
            }
        }
    }
    return keys;
}

// The highest placeholder index of a text, or -1.
int HighestPlaceholder(const std::string& text) {
    int highest = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((text[i] == '{' || text[i] == '}') && i + 1 < text.size() && text[i + 1] == text[i]) {
            ++i;
            continue;
        }
        if (text[i] != '{') continue;
        int n = 0;
        size_t j = i + 1;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') n = n * 10 + (text[j++] - '0');
        if (j > i + 1) highest = std::max(highest, n);
    }
    return highest;
}

class LanguageFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        ASSERT_TRUE(std::filesystem::is_directory(AssetDir() / "Languages"))
            << "no language files under " << AssetDir() << " (set SKYRUNG_SOURCE_DIR to the repository)";
    }
    void TearDown() override { Engine::Log::SetStderrLevel(Engine::LogLevel::Info); }
};

TEST_F(LanguageFilesTest, EveryKeyTheGameUsesHasATextInEveryLocale) {
    std::set<std::string> used = KeysInSources();
    // The sources name the character keys at least.
    EXPECT_TRUE(used.count("person_ironman_description"));
    used.insert(PlannedKeys.begin(), PlannedKeys.end());
    for (const auto& locale : Locales) {
        auto table = LoadLocale(locale);
        for (const auto& key : used) {
            auto it = table.find(key);
            ASSERT_NE(it, table.end()) << "'" << key << "' has no text in " << locale;
            EXPECT_FALSE(it->second.empty()) << key << " in " << locale;
        }
    }
}

TEST_F(LanguageFilesTest, TheLocalesHoldTheSameKeysWithTheSamePlaceholders) {
    auto english = LoadLocale("en");
    EXPECT_GE(english.size(), PlannedKeys.size());
    for (const auto& locale : Locales) {
        auto table = LoadLocale(locale);
        std::vector<std::string> missing, extra;
        for (auto& [k, v] : english)
            if (!table.count(k)) missing.push_back(k);
        for (auto& [k, v] : table)
            if (!english.count(k)) extra.push_back(k);
        EXPECT_TRUE(missing.empty()) << locale << " lacks " << ::testing::PrintToString(missing);
        EXPECT_TRUE(extra.empty()) << locale << " has more: " << ::testing::PrintToString(extra);
        for (auto& [k, v] : table) {
            if (!english.count(k)) continue;
            int n = HighestPlaceholder(v);
            EXPECT_EQ(n, HighestPlaceholder(english[k])) << k << " in " << locale;
            std::vector<FormatArg> args(static_cast<size_t>(n + 1), FormatArg(int64_t{12}));
            EXPECT_NO_THROW(CompositeFormat::Format(v, args)) << k << " in " << locale << ": " << v;
        }
    }
}

TEST_F(LanguageFilesTest, TheRussianTextsAreInCyrillicAndTheEnglishInLatin) {
    auto russian = LoadLocale("ru");
    auto english = LoadLocale("en");
    auto cyrillic = [](const std::string& s) { return s.find("\xD0") != std::string::npos || s.find("\xD1") != std::string::npos; };
    for (const char* key : {"menu_play", "shop_no_enough_money", "person_blue_name", "dialog_yes", "rate_message"}) {
        EXPECT_TRUE(cyrillic(russian.at(key))) << key;
        EXPECT_FALSE(cyrillic(english.at(key))) << key;
    }
    // The continued line of the rate prompt joins without its indentation.
    EXPECT_EQ(english.at("rate_message").find("  "), std::string::npos);
    EXPECT_NE(english.at("rate_message").find("store. It takes"), std::string::npos);
}

} // namespace
