// The JSON snapshot of stored values: its exact form, the trip back, and texts
// that cannot be read.
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Library/Data/JsonDataUtils.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Vostrel::Mossgard::Library::Data;

namespace {

class JsonDataUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        // ToJsonString stamps its text with the current time. Fixing the clock makes TimeTicks a
        // known number, so whole texts can be compared.
        Engine::Time::SetUtcClock([] { return int64_t{638000000000000000}; });
    }
    // The clock is set globally, so the fixed one is taken out again before other tests run.
    void TearDown() override { Engine::Time::SetUtcClock({}); }
};

} // namespace

TEST_F(JsonDataUtilsTest, TheTextHasItsMembersInOrderAndNoLineBreaks) {
    HashedLongList longs{std::make_shared<HashedLong>("money", 5, "5db5f82a07ce4388474980ccfe633263")};
    HashedStringList strings{std::make_shared<HashedString>("name", "Bob", "h"),
                             std::make_shared<HashedString>("none", std::nullopt, "")};
    // Compares the whole text, so member order and spacing count as well. A string without a value
    // is written as null with its member still present, which keeps it distinct from an empty
    // string.
    EXPECT_EQ(JsonDataUtils::ToJsonString(longs, strings),
              "{\"TimeTicks\":638000000000000000,"
              "\"HashedLongs\":[{\"PrefName\":\"money\",\"Value\":5,\"Hash\":\"5db5f82a07ce4388474980ccfe633263\"}],"
              "\"HashedStrings\":[{\"PrefName\":\"name\",\"Value\":\"Bob\",\"Hash\":\"h\"},"
              "{\"PrefName\":\"none\",\"Value\":null,\"Hash\":\"\"}]}");
}

TEST_F(JsonDataUtilsTest, EmptyListsRoundTripAndTheLogLineCountsThem) {
    Engine::LogCapture log;
    std::string text = JsonDataUtils::ToJsonString({}, {});
    EXPECT_EQ(text, "{\"TimeTicks\":638000000000000000,\"HashedLongs\":[],\"HashedStrings\":[]}");
    // The lists start with a stale record each, so the empty result shows that reading replaces
    // their content and does not append to it.
    HashedLongList longs{std::make_shared<HashedLong>("stale")};
    HashedStringList strings{std::make_shared<HashedString>("stale")};
    JsonDataUtils::FromJsonString(text, longs, strings);
    EXPECT_TRUE(longs.empty());
    EXPECT_TRUE(strings.empty());
    EXPECT_EQ(log.Count("[JsonUtils] FromJsonString: hlc=(0; 0), hsc=(0; 0),"), 1u);
}

TEST_F(JsonDataUtilsTest, EveryValueAndHashSurvivesTheTripExactly) {
    // The two limits of the 64-bit range need more digits than a double can hold exactly, so a
    // trip through floating point would change them.
    const int64_t numbers[] = {0, -1, 42, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    HashedLongList longs;
    HashedStringList strings;
    int i = 0;
    for (int64_t n : numbers) {
        // Quotes, a backslash and a slash test the escaping, and the Cyrillic letters the UTF-8
        // handling. The running number keeps the keys distinct.
        std::string key = "k\"'\\/" + std::to_string(i++) + "ключ";
        // The hash is plain text that was not computed from the value. It must come back as it is,
        // so reading does not reject a record over its hash.
        longs.push_back(std::make_shared<HashedLong>(key, n, "not-checked-" + key));
        strings.push_back(std::make_shared<HashedString>(key, "v \"quoted\" 'single' \\ \n\t 日本語 🙂 \u0001", "h"));
    }
    // A string with no value must come back as no value and not as an empty text. It is also the
    // sixth string, hence the 6 in the log line checked at the end.
    strings.push_back(std::make_shared<HashedString>("missing", std::nullopt, ""));
    Engine::LogCapture log;
    HashedLongList longsBack;
    HashedStringList stringsBack;
    JsonDataUtils::FromJsonString(JsonDataUtils::ToJsonString(longs, strings), longsBack, stringsBack);
    // Has to be an ASSERT: with fewer records read back, the loop below would index past the end
    // of the list.
    ASSERT_EQ(longsBack.size(), longs.size());
    for (size_t j = 0; j < longs.size(); ++j) {
        EXPECT_EQ(longsBack[j]->PrefName, longs[j]->PrefName);
        EXPECT_EQ(longsBack[j]->Value, longs[j]->Value);
        EXPECT_EQ(longsBack[j]->Hash, longs[j]->Hash);
        // Reading builds its own records, so changing one of them later leaves the source list
        // untouched.
        EXPECT_NE(longsBack[j].get(), longs[j].get());   // new records
    }
    ASSERT_EQ(stringsBack.size(), strings.size());
    for (size_t j = 0; j < strings.size(); ++j) {
        EXPECT_EQ(stringsBack[j]->PrefName, strings[j]->PrefName);
        EXPECT_EQ(stringsBack[j]->Value, strings[j]->Value);
        EXPECT_EQ(stringsBack[j]->Hash, strings[j]->Hash);
    }
    EXPECT_TRUE(log.Contains("[JsonUtils] FromJsonString: hlc=(5; 5), hsc=(6; 6),"));
}

TEST_F(JsonDataUtilsTest, ATextThatCannotBeReadIsAClearErrorAndChangesNothing) {
    // Each pair is a text and a fragment its error message must hold. The number
    // 9223372036854775808 is one more than the largest signed 64-bit value, and 65 brackets are
    // one level more than the 64 allowed. The bare runs of brackets are also never closed, yet the
    // depth is what gets reported, so that limit is met before the missing end is.
    const std::pair<std::string, std::string> cases[] = {
        {"", "not valid JSON"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[", "not valid JSON"},
        {"[1,2,3]", "not a JSON object"},
        {"{\"HashedLongs\":[],\"HashedStrings\":[]}", "lacks the member 'TimeTicks'"},
        {"{\"TimeTicks\":1,\"HashedStrings\":[]}", "lacks the member 'HashedLongs'"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[]}", "lacks the member 'HashedStrings'"},
        {"{\"TimeTicks\":\"soon\",\"HashedLongs\":[],\"HashedStrings\":[]}", "'TimeTicks' is not a whole number"},
        {"{\"TimeTicks\":1,\"HashedLongs\":{},\"HashedStrings\":[]}", "'HashedLongs' is not an array"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[5],\"HashedStrings\":[]}", "element 0 of 'HashedLongs' is not an object"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[{\"PrefName\":\"a\",\"Value\":1}],\"HashedStrings\":[]}",
         "element 0 of 'HashedLongs' lacks the member 'Hash'"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[{\"PrefName\":\"a\",\"Value\":1.5,\"Hash\":\"\"}],\"HashedStrings\":[]}",
         "'Value' of element 0 of 'HashedLongs' is not a whole number"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[{\"PrefName\":\"a\",\"Value\":9223372036854775808,\"Hash\":\"\"}],"
         "\"HashedStrings\":[]}",
         "does not fit a signed 64-bit integer"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[{\"PrefName\":7,\"Value\":1,\"Hash\":\"\"}],\"HashedStrings\":[]}",
         "'PrefName' of element 0 of 'HashedLongs' is not a string"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[],\"HashedStrings\":[{\"PrefName\":\"a\",\"Value\":3,\"Hash\":\"\"}]}",
         "'Value' of element 0 of 'HashedStrings' is not a string"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[],\"HashedStrings\":[{\"PrefName\":\"a\",\"Hash\":\"\"}]}",
         "element 0 of 'HashedStrings' lacks the member 'Value'"},

        // Nesting beyond 64 levels is refused before anything is built, at any depth of the text.
        {std::string(65, '['), "nested deeper than 64 levels"},
        {std::string(100000, '['), "nested deeper than 64 levels"},
        {"{\"TimeTicks\":1,\"HashedLongs\":" + std::string(70, '[') + std::string(70, ']') + ",\"HashedStrings\":[]}",
         "nested deeper than 64 levels"},
        {"{\"a\":1,\"b\":{\"a\":2,\"a\":3}}", "the member 'a' is given twice in one object"},
    };
    for (const auto& [text, fragment] : cases) {
        // Both lists hold a record beforehand, so a reader that cleared or filled them before it
        // had checked the whole text would be noticed.
        auto longs = HashedLongList{std::make_shared<HashedLong>("kept", 1, "")};
        auto strings = HashedStringList{std::make_shared<HashedString>("kept", "x", "")};
        // Kept to compare identity later: a new record with equal content would not pass.
        auto* before = longs[0].get();
        try {
            JsonDataUtils::FromJsonString(text, longs, strings);
            // Reached when nothing was thrown. The failure is recorded and the loop goes on with
            // the next text.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const JsonDataError& e) {
            // An exception of another type is not caught here and fails the test, so bad input
            // must surface as JsonDataError whatever the JSON library throws inside.
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
        // Stops the test if the record is gone, since the next line reads element 0.
        ASSERT_EQ(longs.size(), 1u);
        EXPECT_EQ(longs[0].get(), before);
        EXPECT_EQ(strings.size(), 1u);
    }
}

TEST_F(JsonDataUtilsTest, ATextThatIsNotUtf8CannotBeWritten) {
    // The bytes FF and FE occur nowhere in valid UTF-8. Writing must throw and not put replacement
    // characters in their place, which would silently alter the stored value.
    HashedStringList strings{std::make_shared<HashedString>("bad", std::string("\xff\xfe", 2), "")};
    EXPECT_THROW(JsonDataUtils::ToJsonString({}, strings), JsonDataError);
}
