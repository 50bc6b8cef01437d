/*
 * Turns the JSON settings text into a catalogue of leaderboards and achievements and checks it
 * strictly on the way. Load reads the file whole and passes its text to Parse, which adds entry
 * after entry to a local catalogue. A check that fails throws through Fail with the name of the
 * source, so the first error ends the parse and no half-filled catalogue is returned. The lookups
 * then search the finished lists in file order.
 */
#include "Platform/GameServicesCatalog.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>

namespace Vostrel::Skyrung::Platform {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& source, const std::string& what) {
    throw std::runtime_error("game services settings '" + source + "': " + what);
}

// The reference points into `root`, which must outlive it. A missing list is an error, while an
// empty one passes.
const json& ArrayOf(const json& root, const char* key, const std::string& source) {
    auto it = root.find(key);
    if (it == root.end() || !it->is_array()) Fail(source, std::string("\"") + key + "\" must be a list");
    return *it;
}

// `where` only builds the message, as in "leaderboards[0].id must be a text". `allowEmpty` lets an
// empty text through, but the key must still be there.
std::string TextOf(const json& entry, const char* key, const std::string& where, const std::string& source,
                   bool allowEmpty) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) Fail(source, where + "." + key + " must be a text");
    std::string text = it->get<std::string>();
    if (!allowEmpty && text.empty()) Fail(source, where + "." + key + " must not be empty");
    return text;
}

} // namespace

GameServicesCatalog GameServicesCatalog::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail(file.string(), "the file cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

GameServicesCatalog GameServicesCatalog::Parse(std::string_view text, const std::string& source) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        Fail(source, std::string("not valid JSON (") + e.what() + ")");
    }
    if (!root.is_object()) Fail(source, "the settings must be a JSON object");

    GameServicesCatalog catalog;
    std::set<std::string> ids;
    const json& boards = ArrayOf(root, "leaderboards", source);
    for (size_t i = 0; i < boards.size(); ++i) {
        std::string where = "leaderboards[" + std::to_string(i) + "]";
        if (!boards[i].is_object()) Fail(source, where + " must be an object");
        Leaderboard board{TextOf(boards[i], "id", where, source, false), TextOf(boards[i], "title", where, source, true)};
        // Both kinds share one set, and the prefix keeps them apart: a board "run" is stored as
        // "l:run" and an achievement "run" as "a:run", so they do not clash.
        if (!ids.insert("l:" + board.id).second) Fail(source, "the leaderboard id '" + board.id + "' appears twice");
        catalog._leaderboards.push_back(std::move(board));
    }
    const json& achievements = ArrayOf(root, "achievements", source);
    for (size_t i = 0; i < achievements.size(); ++i) {
        std::string where = "achievements[" + std::to_string(i) + "]";
        const json& entry = achievements[i];
        if (!entry.is_object()) Fail(source, where + " must be an object");
        Achievement a{TextOf(entry, "id", where, source, false), TextOf(entry, "title", where, source, true), 1};
        auto steps = entry.find("steps");
        if (steps != entry.end()) {
            // A fraction such as 2.0 is refused even when its value is whole. The range is checked
            // in 64 bits, before the cast to int32_t could cut the number.
            bool whole = steps->is_number_integer() || steps->is_number_unsigned();
            if (!whole || steps->get<int64_t>() < 1 || steps->get<int64_t>() > std::numeric_limits<int32_t>::max())
                Fail(source, where + ".steps must be a whole number from 1 to 2147483647");
            a.steps = static_cast<int32_t>(steps->get<int64_t>());
        }
        if (auto goal = entry.find("goal"); goal != entry.end()) {
            if (!goal->is_object()) Fail(source, where + ".goal must be an object");
            a.goalFigure = TextOf(*goal, "figure", where + ".goal", source, false);
            auto target = goal->find("target");
            bool whole = target != goal->end() && (target->is_number_integer() || target->is_number_unsigned());
            // An unsigned number too big for int64_t turns negative in get() and is refused here
            // too: 18446744073709551615 becomes -1.
            if (!whole || target->get<int64_t>() < 1)
                Fail(source, where + ".goal.target must be a whole number from 1 up");
            a.goalTarget = target->get<int64_t>();
        }
        if (!ids.insert("a:" + a.id).second) Fail(source, "the achievement id '" + a.id + "' appears twice");
        catalog._achievements.push_back(std::move(a));
    }
    return catalog;
}

// The match is exact, case included. The result points into the catalogue's own list, so it must
// not be kept longer than the catalogue.
const GameServicesCatalog::Leaderboard* GameServicesCatalog::FindLeaderboard(std::string_view id) const {
    for (auto& b : _leaderboards)
        if (b.id == id) return &b;
    return nullptr;
}

const GameServicesCatalog::Achievement* GameServicesCatalog::FindAchievement(std::string_view id) const {
    for (auto& a : _achievements)
        if (a.id == id) return &a;
    return nullptr;
}

} // namespace Vostrel::Skyrung::Platform
