// Every value the game stores, edited alone outside the game (the value
// changed, its hash kept), never stops play: a whole session through the
// menus (tests/EndToEnd/scripts/session.txt: the main menu, a run to its
// result, play again, pause, leave, the main menu, quit) runs to its end for
// each, the edited value is reset and reported in the log, and the session's
// saves are written.
#include "EndToEnd/WidgetList.h"
#include "Library/Data/Md5Hasher.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Testing::FindWidget;
using Testing::Skyrung;

struct StoredKey {
    std::string table;   // "HashedLong" or "HashedString"
    std::string name;
};

bool Sql(const std::filesystem::path& db, const std::string& sql, const std::vector<std::string>& params = {},
         std::vector<std::vector<std::string>>* rows = nullptr) {
    sqlite3* handle = nullptr;
    bool ok = sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    ok = ok && sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < params.size(); ++i)
        sqlite3_bind_text(statement, static_cast<int>(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!rows) continue;
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            auto* text = sqlite3_column_text(statement, c);
            row.push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows->push_back(std::move(row));
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return ok;
}

std::vector<StoredKey> KeysOf(const std::filesystem::path& db) {
    std::vector<StoredKey> keys;
    for (const char* table : {"HashedLong", "HashedString"}) {
        std::vector<std::vector<std::string>> rows;
        Sql(db, std::string("SELECT PrefName FROM ") + table + " ORDER BY PrefName;", {}, &rows);
        for (auto& row : rows) keys.push_back({table, row[0]});
    }
    return keys;
}

void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (auto& entry : std::filesystem::directory_iterator(from)) {
        auto name = entry.path().filename().string();
        if (name == "save.db" || name == "save.db-wal" || name == "preferences.json")
            std::filesystem::copy_file(entry.path(), to / name, std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace

TEST(EditedValuesSessionTest, EveryStoredValueEditedAloneLetsAWholeSessionRunToItsEnd) {
    Testing::TempDir base;
    // A played folder: a session through the menus and a long climb store the game's keys.
    auto session = Testing::ScriptWithFilesIn(Testing::SourceDir() / "tests/EndToEnd/scripts/session.txt", base,
                                              "session.txt");
    auto r = Testing::RunChild(Skyrung, {"--headless", "--seed", "7", "--data-dir", base.Path().string(), "--script",
                                         session.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Testing::RunChild(Skyrung, {"--headless", "--seed", "7", "--autoplay", "--autoplay-floors", "40", "--frames",
                                    "40000", "--data-dir", base.Path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    auto db = base / "save.db";
    // The rate prompt was answered, so that it never covers the result menu the script presses on.
    ASSERT_TRUE(Sql(db, "UPDATE HashedLong SET Value = -1, Hash = ? WHERE PrefName = 'ResultMenuController.rate_counter';",
                    {Vostrel::Mossgard::Library::Data::Md5Hasher().HexDigest("ResultMenuController.rate_counter-1")}));
    std::vector<StoredKey> keys = KeysOf(db);
    std::set<std::string> present;
    for (auto& k : keys) present.insert(k.name);
    // The keys a longer life of play stores too: every achievement, every
    // character owned, unlocked and chosen. They are stored as edited ones
    // (a value whose hash is not its own), as a player who had them would.
    std::vector<std::string> more{"PersonUtils.curr_person_", "money", "highscore", "highest_stack", "story_stacks"};
    for (const char* person : {"Pink", "Drunk", "Devil", "Beard", "Green", "Black", "IronMan", "Rubber", "Diver", "Blue"}) {
        more.push_back(std::string("ProductUtils.own_") + person);
        more.push_back(std::string("ProductUtils.unlocked_") + person);
    }
    std::string constants = Testing::ReadAll(Testing::SourceDir() / "src/Game/AchievConstants.h");
    for (size_t at = 0; (at = constants.find("= \"", at)) != std::string::npos;) {
        at += 3;
        size_t end = constants.find('"', at);
        more.push_back(constants.substr(at, end - at));
    }
    for (auto& name : more) {
        if (!present.insert(name).second) continue;
        ASSERT_TRUE(Sql(db, "INSERT INTO HashedLong (PrefName, Value, Hash) VALUES (?, 1, 'not its hash');", {name}));
        keys.push_back({"HashedLong", name});
    }
    ASSERT_GE(keys.size(), 70u);

    std::atomic<size_t> next{0};
    std::mutex failuresLock;
    std::vector<std::string> failures;
    std::atomic<size_t> passed{0}, reported{0};
    std::set<std::string> reportedKeys;
    auto worker = [&] {
        for (size_t i; (i = next++) < keys.size();) {
            const StoredKey& key = keys[i];
            Testing::TempDir dir;
            CopyFolder(base.Path(), dir.Path());
            std::string edit = key.table == "HashedLong"
                                   ? "UPDATE HashedLong SET Value = COALESCE(Value, 0) + 7 WHERE PrefName = ?;"
                                   : "UPDATE HashedString SET Value = COALESCE(Value, '') || 'x' WHERE PrefName = ?;";
            std::string why;
            if (!Sql(dir / "save.db", edit, {key.name})) why = "cannot edit";
            auto script = Testing::ScriptWithFilesIn(Testing::SourceDir() / "tests/EndToEnd/scripts/session.txt", dir,
                                                     "session.txt");
            auto r = Testing::RunChild(Skyrung, {"--headless", "--seed", "7", "--data-dir", dir.Path().string(),
                                                 "--script", script.string()},
                                       120);
            if (why.empty() && r.status != 0) why = "exit status " + std::to_string(r.status) + ": " + r.err;
            if (why.empty()) {
                auto unlocked = nlohmann::json::parse(Testing::ReadAll(dir / "result_unlocked.json"), nullptr, false);
                auto again = nlohmann::json::parse(Testing::ReadAll(dir / "main_menu_again.json"), nullptr, false);
                if (!FindWidget(unlocked, "result.restart")) why = "no result menu";
                else if (!FindWidget(again, "main.play")) why = "no main menu after the run";
            }
            std::string log = Testing::ReadAll(dir / "skyrung.log");
            if (why.empty() && log.find("[MainMenuController] OnBackKey : quit") == std::string::npos)
                why = "the session did not end at the main menu";
            if (log.find("Value for '" + key.name + "' corrupted") != std::string::npos) {
                ++reported;
                std::lock_guard lock(failuresLock);
                reportedKeys.insert(key.name);
            }
            if (why.empty()) {
                ++passed;
            } else {
                std::lock_guard lock(failuresLock);
                failures.push_back(key.table + " " + key.name + ": " + why);
            }
        }
    };
    std::vector<std::thread> workers;
    for (int n = 0; n < 4; ++n) workers.emplace_back(worker);
    for (auto& w : workers) w.join();
    for (auto& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(passed.load(), keys.size());
    // The keys that once stopped play are read in such a session, reset and reported.
    for (const char* name : {"Achievement5Coins", "blue_applied_", "ProductUtils.own_Pink", "start_count_", "money"})
        EXPECT_TRUE(reportedKeys.count(name)) << name;
    std::cout << "[ EDITED   ] keys tried: " << keys.size() << ", sessions passed: " << passed.load()
              << ", edits reported: " << reported.load() << "\n";
}
