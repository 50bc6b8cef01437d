// A first run as a new player sees it, headless, in English and in Russian:
// the tap hint's text under the hand (tests/EndToEnd/scripts/first_run.txt),
// then, played by the built-in player with a widget list every tenth of a
// second, the precise-stack tip after the first landings, "Perfect!" and the
// combo chip at the first precise stack, "Height saved" at the first save
// point, the mine's name when the camera enters it, and the break: the splash
// as the card slides in, and the countdown 3, 2, 1 before play again unlocks.
// A second pass takes screenshots at the moments found; a second start of the
// same folder shows the hand without its text.
#include "EndToEnd/WidgetList.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Testing::FindWidget;
using Testing::Skyrung;

struct Texts {
    const char* locale;
    const char* tap;
    const char* tip;
    const char* perfect;
    const char* saved;
    const char* mine;
};

const Texts Languages[] = {
    {"en", "Tap to jump!", "Land right on top for a bonus!", "Perfect!", "Height saved: 10", "The Mine"},
    {"ru", "Коснись, чтобы прыгнуть!", "Приземлись точно сверху — будет бонус!", "Точно!", "Высота сохранена: 10",
     "Шахта"},
};

constexpr int Tenths = 1300;   // 130 s of the walk, a list every 0.1 s

std::string At(int tenth) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d.%d", tenth / 10, tenth % 10);
    return buffer;
}

std::string Text(const nlohmann::json& list, const std::string& name) {
    const auto* w = FindWidget(list, name);
    return w ? (*w).value("text", "") : std::string("<none>");
}

std::vector<std::string> Args(const Testing::TempDir& dir, const std::filesystem::path& script, bool autoplay) {
    std::vector<std::string> args{"--headless", "--seed", "7", "--data-dir", dir.Path().string(),
                                  "--script", script.string()};
    if (autoplay) args.insert(args.end(), {"--autoplay", "--autoplay-floors", "75"});
    return args;
}

// The moments of the walk, in tenths of a second (none: not seen).
struct Moments {
    std::optional<int> tip, perfect, chip, saved, mine, result, two, one, unlocked;
};

} // namespace

TEST(FirstRunTest, AFirstRunTeachesShowsItsEventsAndASecondStartShowsOnlyTheHand) {
    for (const auto& t : Languages) {
        SCOPED_TRACE(t.locale);
        Testing::TempDir dir;
        std::ofstream(dir / "preferences.json") << "{\"LocaleHelper_key\": \"" << t.locale << "\"}";

        // Before the first tap: the hint's text under the hand.
        auto start = Testing::ScriptWithFilesIn(Testing::SourceDir() / "tests/EndToEnd/scripts/first_run.txt", dir,
                                                "first_run.txt");
        auto r = Testing::RunChild(Skyrung, Args(dir, start, false));
        ASSERT_EQ(r.status, 0) << r.err;
        auto hint = nlohmann::json::parse(Testing::ReadAll(dir / "hint.json"));
        ASSERT_NE(FindWidget(hint, "panel.hint"), nullptr);
        EXPECT_EQ(Text(hint, "panel.hint"), t.tap);
        EXPECT_GT((*FindWidget(hint, "panel.hint"))["y"].get<double>(), 400.0);   // low, under the hand
        EXPECT_EQ(FindWidget(hint, "panel.multiplier"), nullptr);
        EXPECT_TRUE(std::filesystem::exists(dir / "hint.png"));

        // The run, played by the built-in player, listed every tenth of a second.
        {
            std::ofstream walk(dir / "walk.txt");
            for (int i = 10; i < Tenths; ++i) walk << At(i) << " ui " << (dir / ("ui_" + std::to_string(i) + ".json")).string() << "\n";
            walk << At(Tenths) << " quit\n";
        }
        r = Testing::RunChild(Skyrung, Args(dir, dir / "walk.txt", true), 120);
        ASSERT_EQ(r.status, 0) << r.err;
        Moments m;
        std::map<int, nlohmann::json> lists;
        for (int i = 10; i < Tenths; ++i) {
            auto list = nlohmann::json::parse(Testing::ReadAll(dir / ("ui_" + std::to_string(i) + ".json")));
            std::string hintText = Text(list, "panel.hint");
            if (!m.tip && hintText == t.tip) m.tip = i;
            if (!m.perfect && Text(list, "panel.perfect") == t.perfect) m.perfect = i;
            if (!m.chip && Text(list, "panel.multiplier") == "\u00d72") m.chip = i;
            for (const auto& w : list)
                if (w["name"] == "panel.notice") {
                    if (!m.saved && w["text"] == t.saved) m.saved = i;
                    if (!m.mine && w["text"] == t.mine) m.mine = i;
                }
            // The combo chip shows only an "×N" above 1.
            std::string chip = Text(list, "panel.multiplier");
            if (chip != "<none>") {
                EXPECT_TRUE(chip.rfind("\u00d7", 0) == 0 && chip != "\u00d71") << chip;
            }
            std::string countdown = Text(list, "result.countdown");
            if (!m.result && FindWidget(list, "result.restart")) {
                m.result = i;
                EXPECT_EQ(countdown, "3");
            }
            if (m.result && !m.two && countdown == "2") m.two = i;
            if (m.result && !m.one && countdown == "1") m.one = i;
            // Unlocked: the countdown has gone (the built-in player presses play again in that very frame).
            if (m.result && !m.unlocked && countdown == "<none>") {
                m.unlocked = i;
                if (const auto* restart = FindWidget(list, "result.restart")) {
                    EXPECT_TRUE((*restart)["interactable"].get<bool>());
                }
            }
            if (m.result && i - *m.result <= 12) lists[i] = list;
        }
        ASSERT_TRUE(m.tip && m.perfect && m.chip && m.saved && m.mine && m.result && m.two && m.one && m.unlocked)
            << "tip " << m.tip.value_or(-1) << ", perfect " << m.perfect.value_or(-1) << ", chip " << m.chip.value_or(-1)
            << ", saved " << m.saved.value_or(-1) << ", mine " << m.mine.value_or(-1) << ", result "
            << m.result.value_or(-1) << ", 2 " << m.two.value_or(-1) << ", 1 " << m.one.value_or(-1) << ", unlocked "
            << m.unlocked.value_or(-1);
        // The tip comes after the first landings and goes at the first precise
        // stack, which shows "Perfect!" and the chip together.
        EXPECT_LT(*m.tip, *m.perfect);
        EXPECT_EQ(*m.perfect, *m.chip);
        EXPECT_LT(*m.saved, *m.mine);
        EXPECT_LT(*m.mine, *m.result);
        // 3, 2 and 1, each for a second, and play again unlocks when the countdown ends.
        EXPECT_NEAR(*m.two - *m.result, 10, 1);
        EXPECT_NEAR(*m.one - *m.two, 10, 1);
        EXPECT_NEAR(*m.unlocked - *m.one, 10, 1);
        EXPECT_EQ(Text(lists[*m.result], "result.best"), Text(lists[*m.result], "result.score"));
        EXPECT_EQ(Text(lists[*m.result], "result.earned"), "+7");   // floors 10, 20, ... 70
        EXPECT_NE(FindWidget(lists[*m.result + 10], "result.new_best"), nullptr);   // once the card is in
        // The splash bursts at the contact, and the card is still on its way down from above.
        auto log = Testing::ReadAll(dir / "skyrung.log");
        EXPECT_EQ(Testing::Occurrences(log, "[RunFeel] OnBroke : the splash bursts"), 1u);
        double sliding = (*FindWidget(lists[*m.result], "result.restart"))["y"].get<double>();
        double settled = (*FindWidget(lists[*m.result + 10], "result.restart"))["y"].get<double>();
        EXPECT_LT(sliding, settled - 20);

        // The same walk again in a fresh folder, with screenshots at those moments.
        Testing::TempDir again;
        std::ofstream(again / "preferences.json") << "{\"LocaleHelper_key\": \"" << t.locale << "\"}";
        {
            std::ofstream shots(again / "shots.txt");
            const std::pair<const char*, int> at[] = {{"tip", *m.tip},       {"perfect", *m.perfect},
                                                      {"saved", *m.saved},   {"mine", *m.mine},
                                                      {"break", *m.result},  {"card", *m.result + 5},
                                                      {"two", *m.two},       {"one", *m.one}};
            for (const auto& [name, tenth] : at) shots << At(tenth) << " screenshot " << (again / name).string() << ".png\n";
            shots << At(*m.unlocked + 1) << " quit\n";
        }
        r = Testing::RunChild(Skyrung, Args(again, again / "shots.txt", true), 120);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const char* name : {"tip", "perfect", "saved", "mine", "break", "card", "two", "one"})
            EXPECT_GT(std::filesystem::file_size(again / (std::string(name) + ".png")), 10000u) << name;

        // A second start of the first folder: the hand alone, and the lesson is kept.
        std::filesystem::remove(dir / "hint.json");
        r = Testing::RunChild(Skyrung, Args(dir, start, false));
        ASSERT_EQ(r.status, 0) << r.err;
        hint = nlohmann::json::parse(Testing::ReadAll(dir / "hint.json"));
        EXPECT_EQ(FindWidget(hint, "panel.hint"), nullptr);
        EXPECT_NE(FindWidget(hint, "panel.score"), nullptr);
        auto prefs = nlohmann::json::parse(Testing::ReadAll(dir / "preferences.json"));
        EXPECT_EQ(prefs.value("Teach_jump_done", 0), 1);
        EXPECT_EQ(prefs.value("Teach_precise_done", 0), 1);
    }
}
