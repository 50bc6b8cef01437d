#pragma once
// The game-services settings of the game as the platform knows them: its
// leaderboards and its achievements with their titles and step counts, read
// from a JSON file:
//   { "leaderboards": [ { "id": "run", "title": "Best run" }, ... ],
//     "achievements": [ { "id": "Achievement10Floors", "title": "...", "steps": 1,
//                         "goal": { "figure": "highscore", "target": 10 } }, ... ] }
// Ids are unique and not empty; steps are whole numbers from 1 up (1 when left out).
// A goal (optional) names the figure of the game the achievement counts
// ("highscore", "height", "coins"...; a text that is not empty) and the number it
// must pass (a whole number from 1 up), so that its progress can be shown.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vostrel::Skyrung::Platform {

class GameServicesCatalog {
public:
    struct Leaderboard {
        std::string id;
        std::string title;
    };
    struct Achievement {
        std::string id;
        std::string title;
        int32_t steps = 1;
        std::string goalFigure;    // empty: no goal
        int64_t goalTarget = 0;
    };

    // Throws std::runtime_error naming the file and what is wrong.
    static GameServicesCatalog Load(const std::filesystem::path& file);
    // `source` names the text in error messages.
    static GameServicesCatalog Parse(std::string_view text, const std::string& source);

    const std::vector<Leaderboard>& Leaderboards() const { return _leaderboards; }
    const std::vector<Achievement>& Achievements() const { return _achievements; }
    const Leaderboard* FindLeaderboard(std::string_view id) const;
    const Achievement* FindAchievement(std::string_view id) const;

private:
    std::vector<Leaderboard> _leaderboards;
    std::vector<Achievement> _achievements;
};

} // namespace Vostrel::Skyrung::Platform
