// Localized texts: one key, arguments, joined and formatted parts, exact
// text, format errors, and the designer's key before the first frame.
#include "ViewTestScene.h"

#include "Library/Utils/FormatError.h"

#include <gtest/gtest.h>

using namespace Vostrel::Mossgard::Library;
using View::LocalizedText;
using View::TextPart;
using ViewTesting::ViewTestScene;

namespace {

// The tables are written before the helper is made, so they are in place whenever it loads them.
// Russian has just the one key, enough to show a change of locale.
class LocalizedTextTest : public ::testing::Test {
protected:
    LocalizedTextTest() {
        s.WriteAsset("Languages/en/t.properties",
                     "hello = Hello\nscore = Score: {0}\nbest = Best {0} of {1}\nred = red\ngreen = green\n"
                     "blue = blue\nbroken = Oops {1}\n");
        s.WriteAsset("Languages/ru/t.properties", "hello = Привет\n");
        helper = &s.MakeLocaleHelper();
    }
    ViewTestScene s;
    L10n::LocaleHelper* helper = nullptr;
};

// A missing key is shown as it stands, which makes a gap in the tables visible on screen; an empty
// key gives an empty label.
TEST_F(LocalizedTextTest, AKeyShowsItsTextAndAMissingKeyShowsItself) {
    auto& t = s.MakeText();
    t.SetText("hello");
    EXPECT_EQ(t.ShownText(), "Hello");
    t.SetText("no_such_text");
    EXPECT_EQ(t.ShownText(), "no_such_text");
    t.SetText("");
    EXPECT_EQ(t.ShownText(), "");
}

TEST_F(LocalizedTextTest, ArgumentsFillThePlaceholdersOfTheText) {
    auto& t = s.MakeText();
    t.SetText("score", {42});
    EXPECT_EQ(t.ShownText(), "Score: 42");
    // Arguments of different types may share a list: {0} takes the integer and {1} the string.
    t.SetText("best", {int64_t{3}, "five"});
    EXPECT_EQ(t.ShownText(), "Best 3 of five");
    t.SetText("hello", {});   // an empty argument list still formats
    EXPECT_EQ(t.ShownText(), "Hello");
}

TEST_F(LocalizedTextTest, JoinedPartsHaveTheDelimiterBetweenNeighboursOnly) {
    auto& t = s.MakeText();
    t.SetMultiText(", ", std::vector<std::string>{"red", "green", "blue"});
    EXPECT_EQ(t.ShownText(), "red, green, blue");
    // Each part is looked up and filled with its own arguments before joining, so both parts could
    // use {0} without clashing. A part with nullopt brings no arguments.
    t.SetMultiText(" / ", std::vector<TextPart>{TextPart("score", View::TextArgs{1}), TextPart("hello", std::nullopt)});
    EXPECT_EQ(t.ShownText(), "Score: 1 / Hello");
}

TEST_F(LocalizedTextTest, AFormattedBaseTakesTheLookedUpTexts) {
    auto& t = s.MakeText();
    t.SetFormattedMultiText("{0} and {1}", std::vector<std::string>{"red", "blue"});
    EXPECT_EQ(t.ShownText(), "red and blue");
    // The base's numbers refer to the order of the parts: {1} is green and {0} is the score,
    // already filled with 7.
    t.SetFormattedMultiText("[{1}] {0}", std::vector<TextPart>{TextPart("score", View::TextArgs{7}), TextPart("green", std::nullopt)});
    EXPECT_EQ(t.ShownText(), "[green] Score: 7");
}

TEST_F(LocalizedTextTest, ExactTextBypassesTheTablesUntilTheNextSetter) {
    auto& t = s.MakeText();
    // hello is a key and {0} has no argument, so a lookup or a formatting step would change this
    // text or throw.
    t.SetExactText("hello {0}");
    EXPECT_EQ(t.ShownText(), "hello {0}");
    t.SetText("hello");
    EXPECT_EQ(t.ShownText(), "Hello");
}

TEST_F(LocalizedTextTest, AFormatErrorGoesToTheCallerAndKeepsThePreviousText) {
    auto& t = s.MakeText();
    t.SetText("hello");
    // The text asks for {1} but one argument fills only {0}. The label must be written after
    // formatting has succeeded, or the old text would be lost.
    EXPECT_THROW(t.SetText("broken", {1}), Utils::FormatError);
    EXPECT_EQ(t.ShownText(), "Hello");
    // Here the fault is in the base itself, whose last brace is not closed; the looked-up part is
    // fine.
    EXPECT_THROW(t.SetFormattedMultiText("{0} {", std::vector<std::string>{"red"}), Utils::FormatError);
    EXPECT_EQ(t.ShownText(), "Hello");
}

// The key given at creation waits for the first frame, so the label is still empty before it. A
// text set by code in the meantime must not be overwritten by that key.
TEST_F(LocalizedTextTest, TheDesignersKeyIsShownAtTheFirstFrameUnlessCodeSetATextBefore) {
    auto& designed = s.MakeText("hello");
    auto& coded = s.MakeText("hello");
    coded.SetText("score", {5});
    EXPECT_EQ(designed.ShownText(), "");
    s.Frame();
    EXPECT_EQ(designed.ShownText(), "Hello");
    EXPECT_EQ(coded.ShownText(), "Score: 5");
}

TEST_F(LocalizedTextTest, AChangeOfLocaleShowsAtTheNextSetter) {
    auto& t = s.MakeText();
    t.SetText("hello");
    // The component does not follow the helper by itself: after a change of locale, whoever owns a
    // text has to set it again.
    helper->SetLocale("ru");
    EXPECT_EQ(t.ShownText(), "Hello");
    t.SetText("hello");
    EXPECT_EQ(t.ShownText(), "Привет");
}

TEST_F(LocalizedTextTest, WithoutALabelTheErrorNamesTheObject) {
    auto& o = s.canvas->Object().CreateChild("bare");
    // Adding the component without a label is accepted; the error comes with the first text that
    // needs one, and names the object so it can be found in the scene.
    auto& t = o.AddComponent<LocalizedText>();
    try {
        t.SetText("hello");
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("'bare' has no TextLabel"), std::string::npos);
    }
}

} // namespace
