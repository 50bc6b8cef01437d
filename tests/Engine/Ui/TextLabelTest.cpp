// Text labels: Latin and Cyrillic glyphs from the DejaVu fonts, wrapping,
// alignment, best fit, colour, and a clear error for a missing font.
#include "UiTestScene.h"

#include "Engine/Render/RenderList.h"
#include "Engine/Ui/FontLibrary.h"
#include "Engine/Ui/TextLabel.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace Engine;
using UiTesting::UiTestScene;

namespace {

// Counts the pixels whose lowest byte, the alpha, is above 128, so a pixel at 129 counts and one
// at 128 does not. Fainter pixels are left out, which keeps the count close to the solid area of
// the glyphs.
size_t InkedPixels(const Texture& t) {
    size_t n = 0;
    for (uint32_t p : t.Pixels())
        if ((p & 0xFF) > 128) ++n;
    return n;
}

class TextLabelTest : public ::testing::Test {
protected:
    // Font files are set through static calls, so a path changed by one test would outlast it.
    // Restoring them here also covers a test that stops early at a failed ASSERT.
    void TearDown() override { FontLibrary::UseDefaultFiles(); }
    UiTestScene ui;
};

TEST_F(TextLabelTest, RendersLatinAndCyrillicText) {
    auto& o = ui.Element("label", {6, 1});
    auto& latin = o.AddComponent<TextLabel>("Play", 0.5f);
    auto tex = latin.RenderedTexture();
    ASSERT_TRUE(tex);
    EXPECT_GT(InkedPixels(*tex), 50u);
    auto& o2 = ui.Element("label2", {6, 1});
    auto& cyrillic = o2.AddComponent<TextLabel>("Играть", 0.5f, FontStyle::Bold);
    auto tex2 = cyrillic.RenderedTexture();
    ASSERT_TRUE(tex2);
    EXPECT_GT(InkedPixels(*tex2), 50u);
    // Every glyph is drawn: a missing glyph would leave a box of the same width for each letter.
    cyrillic.SetText("ЖЖЖ");
    size_t three = InkedPixels(*cyrillic.RenderedTexture());
    cyrillic.SetText("Ж");
    size_t one = InkedPixels(*cyrillic.RenderedTexture());
    // The tolerance is a fifth of one letter's ink: if one letter inks 100 pixels, three must ink
    // 280 to 320. Comparing ink rather than width allows for small differences in how each copy
    // falls on the pixel grid.
    EXPECT_NEAR(static_cast<double>(three), 3.0 * one, one * 0.2);
}

TEST_F(TextLabelTest, WrapsAtTheRectangleWidthAndAtLineFeeds) {
    auto& o = ui.Element("label", {3, 3});
    auto& label = o.AddComponent<TextLabel>("one two three four five six", 0.4f);
    auto lines = label.Lines();
    EXPECT_GT(lines.size(), 1u);
    for (auto& line : lines) {
        EXPECT_FALSE(line.empty());
        // The space at which a line breaks must not be carried over to the start of the next one.
        EXPECT_NE(line.front(), ' ');
    }
    // With wrapping off only line feeds split the text, so the same sentence becomes one line
    // however far it runs past the rectangle.
    label.SetWrap(false);
    EXPECT_EQ(label.Lines().size(), 1u);
    label.SetText("first\nsecond");
    EXPECT_EQ(label.Lines(), (std::vector<std::string>{"first", "second"}));
    EXPECT_LE(label.TextSize().x, 3.0f);
    // A word wider than the whole line breaks inside itself.
    label.SetWrap(true);
    label.SetText("Достопримечательность");
    for (auto& line : label.Lines()) EXPECT_FALSE(line.empty());
    EXPECT_GT(label.Lines().size(), 1u);
}

TEST_F(TextLabelTest, IsPlacedByItsAlignmentAndDrawnInItsColour) {
    // A 6 x 2 rectangle centred at (1, 1) spans x from -2 to 4 and y from 0 to 2; the edges
    // expected below come from these numbers.
    auto& o = ui.Element("label", {6, 2}, {1, 1});
    auto& label = o.AddComponent<TextLabel>("Hi", 0.5f);
    label.SetColor({1, 0.5f, 0, 0.25f});
    auto quad = [&] {
        RenderList list;
        label.CollectQuads(list, {});
        EXPECT_EQ(list.Items().size(), 1u);
        // A failed EXPECT does not leave the lambda, so at() is used: on an empty list it throws
        // instead of reading past the end.
        return list.Items().at(0);
    };
    Vec2 size = label.TextSize();
    label.SetAlignment(HorizontalAlign::Left, VerticalAlign::Top);
    auto item = quad();
    EXPECT_NEAR(item.center.x, -2 + size.x / 2, 1e-4f);
    EXPECT_NEAR(item.center.y, 2 - size.y / 2, 1e-4f);
    EXPECT_EQ(item.color, (Color{1, 0.5f, 0, 0.25f}));
    label.SetAlignment(HorizontalAlign::Right, VerticalAlign::Bottom);
    item = quad();
    EXPECT_NEAR(item.center.x, 4 - size.x / 2, 1e-4f);
    EXPECT_NEAR(item.center.y, 0 + size.y / 2, 1e-4f);
    // Alpha beyond 0..1 (a blinking label) is drawn clamped; 0 draws nothing.
    label.SetColor({1, 1, 1, 1.45f});
    EXPECT_FLOAT_EQ(quad().color.a, 1.0f);
    label.SetColor({1, 1, 1, -0.35f});
    // quad() expects exactly one item, so the case that draws nothing collects into a list of its
    // own.
    RenderList none;
    label.CollectQuads(none, {});
    EXPECT_TRUE(none.Items().empty());
}

TEST_F(TextLabelTest, AnOutlineOrAShadowIsDrawnUnderTheTextInTheEffectsColour) {
    auto& o = ui.Element("label", {6, 2});
    auto& label = o.AddComponent<TextLabel>("Score", 0.5f);
    label.SetColor({1, 1, 1, 0.5f});
    auto items = [&] {
        RenderList list;
        label.CollectQuads(list, {});
        return list.Items();
    };
    ASSERT_EQ(items().size(), 1u);
    // Taken before any effect is set, as the fixed point from which the copies are measured; the
    // text itself must not move when an effect is added.
    const Vec2 centre = items()[0].center;

    label.SetEffect(TextEffect::Outline, {0, 0, 0.2f, 0.8f}, 0.04f);
    auto outline = items();
    ASSERT_EQ(outline.size(), 9u);
    // The text itself last, over eight copies all around it at the distance.
    EXPECT_EQ(outline.back().color, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(outline.back().center, centre);
    float left = 0, right = 0, up = 0, down = 0;
    // Stops one short of the end, because the last item is the text and not a copy.
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        // 0.8 from the effect times 0.5 from the label gives 0.4, so a label that fades takes its
        // outline with it.
        EXPECT_EQ(outline[i].color, (Color{0, 0, 0.2f, 0.4f}));   // its alpha times the label's
        Vec2 d{outline[i].center.x - centre.x, outline[i].center.y - centre.y};
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 0.04f, 1e-4f);
        left = std::min(left, d.x), right = std::max(right, d.x), down = std::min(down, d.y), up = std::max(up, d.y);
        EXPECT_EQ(outline[i].size, outline.back().size);
    }
    // The copies lie on a circle of radius 0.04, where one off the axes reaches less far along
    // either axis. All four extremes reaching 0.04 therefore shows a copy straight left, right,
    // below and above.
    EXPECT_NEAR(left, -0.04f, 1e-5f);
    EXPECT_NEAR(right, 0.04f, 1e-5f);
    EXPECT_NEAR(down, -0.04f, 1e-5f);
    EXPECT_NEAR(up, 0.04f, 1e-5f);

    label.SetEffect(TextEffect::Shadow, {0, 0, 0, 1}, 0.05f);
    auto shadow = items();
    ASSERT_EQ(shadow.size(), 2u);
    // A shadow is moved by the distance along both axes, right and down, so it lies about 0.071
    // away for 0.05; for an outline the distance is the radius itself.
    EXPECT_NEAR(shadow[0].center.x, centre.x + 0.05f, 1e-5f);
    EXPECT_NEAR(shadow[0].center.y, centre.y - 0.05f, 1e-5f);
    EXPECT_EQ(shadow[0].color, (Color{0, 0, 0, 0.5f}));

    // A copy keeps the effect; none, a clear colour or no distance draw only the text.
    EXPECT_EQ(static_cast<const TextLabel&>(*label.Clone()).Effect(), TextEffect::Shadow);
    label.SetEffect(TextEffect::Outline, Color::Clear());
    EXPECT_EQ(items().size(), 1u);
    // A negative distance counts as none, even with an opaque effect colour.
    label.SetEffect(TextEffect::Outline, Color::Black(), -1);
    EXPECT_EQ(items().size(), 1u);
    label.SetEffect(TextEffect::None);
    EXPECT_EQ(items().size(), 1u);
}

TEST_F(TextLabelTest, BestFitShrinksTheTextUntilItFits) {
    auto& o = ui.Element("label", {2, 0.6f});
    auto& label = o.AddComponent<TextLabel>("A rather long line of text for a small box", 0.5f);
    label.SetBestFit(true, 0.1f);
    EXPECT_LT(label.AppliedFontSize(), 0.5f);
    EXPECT_LE(label.TextSize().y, 0.6f + 1e-3f);
    label.SetText("Ok");
    // The fit starts again from the requested 0.5 when the text changes, not from the size last
    // shrunk to. The tolerance is one pixel expressed in canvas units.
    EXPECT_NEAR(label.AppliedFontSize(), 0.5f, 1.0f / TextLabel::PixelsPerUnit());
}

TEST_F(TextLabelTest, AMissingFontIsLoggedOnceNamingTheFileAndDrawsNothing) {
    FontLibrary::SetFontFile(FontStyle::Regular, "/nonexistent/NoSuchFont.ttf");
    // Checked on its own first, since the try block below would pass silently if nothing were
    // thrown.
    EXPECT_THROW(FontLibrary::Get(FontStyle::Regular, 20), std::runtime_error);
    try {
        FontLibrary::Get(FontStyle::Regular, 20);
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/NoSuchFont.ttf"), std::string::npos);
    }
    // Capturing starts after the direct calls above, so the count below covers only what the label
    // causes.
    LogCapture log;
    auto& o = ui.Element("label", {4, 1});
    auto& label = o.AddComponent<TextLabel>("Hello", 0.4f);
    RenderList list;
    label.CollectQuads(list, {});
    // The second collection meets the same missing font, yet the error count must stay at one: a
    // label drawn each frame must not fill the log.
    label.CollectQuads(list, {});
    EXPECT_TRUE(list.Items().empty());
    EXPECT_EQ(log.Count("NoSuchFont.ttf", LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("[TextLabel] 'label'"));
    // Files that are no font: not one at all, empty, and far too large to be
    // one (it is refused before it is read into memory).
    Testing::TempDir dir;
    std::ofstream(dir / "empty.ttf").flush();
    std::ofstream(dir / "huge.ttf").flush();
    // 65 << 20 is 68,157,440 bytes, just over the 64 MB limit of 67,108,864.
    std::filesystem::resize_file(dir / "huge.ttf", 65ull << 20);   // sparse: no disk is used
    struct Bad {
        std::filesystem::path file;
        const char* said;
    };
    for (const Bad& b : {Bad{"/etc/hostname", "cannot open"}, Bad{dir / "empty.ttf", "cannot read"},
                         Bad{dir / "huge.ttf", "is over 64 MB"}}) {
        SCOPED_TRACE(b.file.string());
        FontLibrary::SetFontFile(FontStyle::Bold, b.file);
        try {
            FontLibrary::Get(FontStyle::Bold, 20);
            // Without this, a file that opened would skip the catch block and pass unnoticed.
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(b.said), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.file.string()), std::string::npos) << e.what();
        }
    }
    // Back to the real font, the label draws again.
    FontLibrary::UseDefaultFiles();
    label.SetText("Hello again");
    label.CollectQuads(list, {});
    // The list is the one used above, still empty after the failed draws, so its single item comes
    // from this last call.
    EXPECT_EQ(list.Items().size(), 1u);
}

TEST_F(TextLabelTest, AnEmptyTextDrawsNothing) {
    auto& o = ui.Element("label", {4, 1});
    auto& label = o.AddComponent<TextLabel>("", 0.4f);
    RenderList list;
    label.CollectQuads(list, {});
    EXPECT_TRUE(list.Items().empty());
    // Both axes are zero: an empty text does not even keep the height of one line.
    EXPECT_EQ(label.TextSize(), (Vec2{0, 0}));
}

} // namespace
