// Blocks stand out in every world: a screenshot of the climb in each of the
// six worlds (the story height imported first, then the built-in player
// climbing from it), and in it the left edges of the tower's blocks, found by
// their edge line (a light line inside a dark one). The contrast between the
// edge and the background just outside it, by the WCAG ratio of relative
// luminances, is at least 3:1 on nearly every row (the fifth percentile).
#include "Support/RenderPngRead.h"
#include "Library/Data/Md5Hasher.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Testing::Skyrung;

double Channel(uint32_t c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t rgba) {
    return 0.2126 * Channel(rgba >> 24 & 255) + 0.7152 * Channel(rgba >> 16 & 255) + 0.0722 * Channel(rgba >> 8 & 255);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The stored value's hash, as README shows: the MD5 of its key and value.
std::string Md5Of(const std::string& text) { return Vostrel::Mossgard::Library::Data::Md5Hasher().HexDigest(text); }

} // namespace

TEST(BlockContrastTest, EveryWorldsBlocksStandOutFromItsBackground) {
    const struct {
        const char* world;
        int height;
    } worlds[] = {{"Hell", 20}, {"Mine", 110}, {"Sewers", 260}, {"Forest", 460}, {"House", 800}, {"Sky", 1200}};
    for (const auto& w : worlds) {
        SCOPED_TRACE(w.world);
        Testing::TempDir dir;
        std::string value = std::to_string(w.height);
        std::ofstream(dir / "in.json") << "{\"TimeTicks\":0,\"HashedLongs\":[{\"PrefName\":\"story_stacks\",\"Value\":"
                                       << value << ",\"Hash\":\"" << Md5Of("story_stacks" + value)
                                       << "\"}],\"HashedStrings\":[]}";
        auto r = Testing::RunChild(Skyrung, {"--data-dir", dir.Path().string(), "--import-save", (dir / "in.json").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        std::ofstream(dir / "script") << "14 screenshot " << (dir / "shot.png").string() << "\n14.1 quit\n";
        r = Testing::RunChild(Skyrung, {"--headless", "--seed", "7", "--autoplay", "--autoplay-floors", "0", "--script",
                                        (dir / "script").string(), "--data-dir", dir.Path().string()});
        ASSERT_EQ(r.status, 0) << r.err;
        auto shot = MediaTest::ReadPng(dir / "shot.png");
        ASSERT_TRUE(shot.Ok());
        // Rows of the tower (under the panels, over the banner); a block's left
        // edge lies between x = 150 and 300 (the blocks stop 0.6 either side of
        // the centre line and are 2.2 wide).
        std::vector<double> contrasts;
        const int scaleX = shot.width / 600, scaleY = shot.height / 800;
        ASSERT_GE(scaleX, 1);
        for (int y = 200 * scaleY; y < 720 * scaleY; ++y)
            for (int x = 150 * scaleX; x < 300 * scaleX; ++x) {
                double dark = Luminance(shot.At(x, y));
                if (dark > 0.015) continue;
                // The light line just inside the dark one.
                double light = 0;
                for (int i = 1; i <= 4 * scaleX; ++i) light = std::max(light, Luminance(shot.At(x + i, y)));
                if (light < 0.35) continue;
                double outside = Luminance(shot.At(x - 3 * scaleX, y));
                // The edge is the pair of lines: whichever stands out more against what lies outside.
                contrasts.push_back(std::max(Contrast(dark, outside), Contrast(light, outside)));
                break;
            }
        ASSERT_GE(contrasts.size(), 30u) << "too few block edges found";
        std::sort(contrasts.begin(), contrasts.end());
        double fifth = contrasts[contrasts.size() / 20];
        std::printf("%-7s edges on %zu rows, contrast: 5th percentile %.1f, median %.1f\n", w.world, contrasts.size(),
                    fifth, contrasts[contrasts.size() / 2]);
        EXPECT_GE(fifth, 3.0);
    }
}
