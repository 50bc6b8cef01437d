/*
 * Gives each achievement identifier one compile-time name and gathers them in one array, All. The
 * text of a constant repeats its own name. The conditions for earning them are not kept here:
 * AchievsUtils pairs these constants with thresholds, worlds and characters and passes the chosen
 * one on as the id of a report. A new identifier therefore needs a constant, a place in All and a
 * rule in AchievsUtils.
 */
#pragma once
// The identifiers of the fifty achievements, registered with the game services
// under exactly these strings.
#include <array>
#include <string_view>

namespace Vostrel::Skyrung::Game {

// Holds static constexpr members alone, which are implicitly inline, so several source files can
// include this header without duplicate definitions. The strings are literals that live as long as
// the program, so the pointers can be stored without copying or freeing.
class AchievConstants {
public:
    // No object can be made; the constants are reached through the class name or an alias of it,
    // such as C in AchievsUtils.cpp.
    AchievConstants() = delete;

    // Floors stacked in one run.
    static constexpr const char* Achievement10Floors = "Achievement10Floors";
    // The number is only part of the text. The limit compared with the run is the 25 in the Floors
    // table of AchievsUtils.cpp, and the comparison is strict: 25 floors do not earn this one, 26
    // do.
    static constexpr const char* Achievement25Floors = "Achievement25Floors";
    static constexpr const char* Achievement50Floors = "Achievement50Floors";
    static constexpr const char* Achievement75Floors = "Achievement75Floors";
    static constexpr const char* Achievement100Floors = "Achievement100Floors";
    static constexpr const char* Achievement150Floors = "Achievement150Floors";
    // The top of this family. A run of 201 floors reports it together with the six lower ones,
    // since passing a high limit does not suppress the others.
    static constexpr const char* Achievement200Floors = "Achievement200Floors";

    // Worlds reached.
    static constexpr const char* AchievementHell = "AchievementHell";
    // Reported together with AchievementHell when a run ends in the mine.
    static constexpr const char* AchievementMine = "AchievementMine";
    // Reported for Skin::Canalization; the identifier and the enumerator use different words.
    static constexpr const char* AchievementSewerage = "AchievementSewerage";
    static constexpr const char* AchievementForest = "AchievementForest";
    // Reported for Skin::House, another pair whose words differ.
    static constexpr const char* AchievementCity = "AchievementCity";
    static constexpr const char* AchievementSky = "AchievementSky";

    // Characters owned.
    static constexpr const char* AchievementHelloJellydrop = "AchievementHelloJellydrop";
    // The drop names of this family are not the enumerators of Person: this one belongs to
    // Person::Drunk, for example. AchievsUtils::OwnedAchiev holds the pairs.
    static constexpr const char* AchievementHelloDirtdrop = "AchievementHelloDirtdrop";
    static constexpr const char* AchievementHelloMucusdrop = "AchievementHelloMucusdrop";
    static constexpr const char* AchievementHelloOildrop = "AchievementHelloOildrop";
    static constexpr const char* AchievementHelloResindrop = "AchievementHelloResindrop";
    static constexpr const char* AchievementHelloLavadrop = "AchievementHelloLavadrop";
    static constexpr const char* AchievementHelloRubberdrop = "AchievementHelloRubberdrop";
    static constexpr const char* AchievementHelloDiverdrop = "AchievementHelloDiverdrop";
    static constexpr const char* AchievementHelloIrondrop = "AchievementHelloIrondrop";

    // Characters played.
    static constexpr const char* AchievementForwardJellydrop = "AchievementForwardJellydrop";
    static constexpr const char* AchievementForwardDirtdrop = "AchievementForwardDirtdrop";
    // Oil comes before mucus here, the reverse of the Hello family, and All keeps both orders. The
    // Hello names start at index 13 of All and the Forward names at 22, so index 15 is the mucus
    // drop while 24 is the oil drop. Adding 9 to an index is thus no way to get from owned to
    // played; PlayedAchiev is.
    static constexpr const char* AchievementForwardOildrop = "AchievementForwardOildrop";
    static constexpr const char* AchievementForwardMucusdrop = "AchievementForwardMucusdrop";
    static constexpr const char* AchievementForwardResindrop = "AchievementForwardResindrop";
    static constexpr const char* AchievementForwardLavadrop = "AchievementForwardLavadrop";
    static constexpr const char* AchievementForwardRubberdrop = "AchievementForwardRubberdrop";
    static constexpr const char* AchievementForwardDiverdrop = "AchievementForwardDiverdrop";
    static constexpr const char* AchievementForwardIrondrop = "AchievementForwardIrondrop";

    // Money after a run.
    static constexpr const char* Achievement5Coins = "Achievement5Coins";
    // Earned strictly above the number: with exactly 10 coins the player gets Achievement5Coins
    // but not this one.
    static constexpr const char* Achievement10Coins = "Achievement10Coins";
    static constexpr const char* Achievement25Coins = "Achievement25Coins";
    static constexpr const char* Achievement50Coins = "Achievement50Coins";
    static constexpr const char* Achievement75Coins = "Achievement75Coins";
    static constexpr const char* Achievement100Coins = "Achievement100Coins";
    static constexpr const char* Achievement250Coins = "Achievement250Coins";
    static constexpr const char* Achievement500Coins = "Achievement500Coins";
    static constexpr const char* Achievement1000Coins = "Achievement1000Coins";

    // Height of the whole climb, in floors.
    static constexpr const char* AchievementHeight50 = "AchievementHeight50";
    // Measured on the height of the whole climb, which is passed separately from the floors of one
    // run, so a short run can still earn a height.
    static constexpr const char* AchievementHeight100 = "AchievementHeight100";
    static constexpr const char* AchievementHeight250 = "AchievementHeight250";
    static constexpr const char* AchievementHeight500 = "AchievementHeight500";
    static constexpr const char* AchievementHeight750 = "AchievementHeight750";
    static constexpr const char* AchievementHeight1000 = "AchievementHeight1000";
    static constexpr const char* AchievementHeight2000 = "AchievementHeight2000";
    static constexpr const char* AchievementHeight5000 = "AchievementHeight5000";
    static constexpr const char* AchievementHeight10000 = "AchievementHeight10000";

    // Every character owned.
    static constexpr const char* AchievementFullCollection = "AchievementFullCollection";

    // All fifty, family by family in the order above.
    static constexpr std::array<std::string_view, 50> All{
        Achievement10Floors, Achievement25Floors, Achievement50Floors, Achievement75Floors,
        Achievement100Floors, Achievement150Floors, Achievement200Floors,
        AchievementHell, AchievementMine, AchievementSewerage, AchievementForest, AchievementCity, AchievementSky,
        AchievementHelloJellydrop, AchievementHelloDirtdrop, AchievementHelloMucusdrop, AchievementHelloOildrop,
        AchievementHelloResindrop, AchievementHelloLavadrop, AchievementHelloRubberdrop, AchievementHelloDiverdrop,
        AchievementHelloIrondrop,
        AchievementForwardJellydrop, AchievementForwardDirtdrop, AchievementForwardOildrop,
        AchievementForwardMucusdrop, AchievementForwardResindrop, AchievementForwardLavadrop,
        AchievementForwardRubberdrop, AchievementForwardDiverdrop, AchievementForwardIrondrop,
        Achievement5Coins, Achievement10Coins, Achievement25Coins, Achievement50Coins, Achievement75Coins,
        Achievement100Coins, Achievement250Coins, Achievement500Coins, Achievement1000Coins,
        AchievementHeight50, AchievementHeight100, AchievementHeight250, AchievementHeight500,
        AchievementHeight750, AchievementHeight1000, AchievementHeight2000, AchievementHeight5000,
        AchievementHeight10000,
        AchievementFullCollection,
    };
};

} // namespace Vostrel::Skyrung::Game
