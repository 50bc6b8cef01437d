// The stored-value records: string for hash, defaults, reset, constructors.
#include "Library/Data/HashedLong.h"
#include "Library/Data/HashedString.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Vostrel::Mossgard::Library::Data;

// Checks the records alone, with no store or database behind them. The text built from key and
// value is what the MD5 is taken over, so any change to it would make hashes already stored fail
// their check. Defaults matter for the same check, since a default value passes whatever its hash.
TEST(HashedDataTest, StringForHashIsKeyThenValueText) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    // Key and value are joined with no separator: "money" with 250 gives "money250", just as
    // "money2" with 50 would. A missing text adds nothing, so only the key is left.
    const Case cases[] = {
        {"money250", HashedLong("money", 250, "").GetStringForHash()},
        {"money-3", HashedLong("money", -3, "").GetStringForHash()},
        {"money-1", HashedLong("money", -1, "x").GetStringForHash()},
        {"money0", HashedLong("money").GetStringForHash()},
        {"k-9223372036854775808", HashedLong("k", std::numeric_limits<int64_t>::min(), "").GetStringForHash()},
        {"k9223372036854775807", HashedLong("k", std::numeric_limits<int64_t>::max(), "").GetStringForHash()},
        {"nameBob", HashedString("name", "Bob", "").GetStringForHash()},
        {"name", HashedString("name", std::nullopt, "").GetStringForHash()},
        {"ключзначение", HashedString("ключ", "значение", "").GetStringForHash()},
        {"", HashedString("", "", "").GetStringForHash()},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(HashedDataTest, DefaultsIgnoreTheHash) {
    // Only the value decides; the hash "ffff" fits nothing and does not count.
    EXPECT_TRUE(HashedLong("a", 0, "ffff").IsDefault());
    EXPECT_FALSE(HashedLong("a", -1, "").IsDefault());
    EXPECT_TRUE(HashedString("a", "", "ffff").IsDefault());
    EXPECT_FALSE(HashedString("a", std::nullopt, "").IsDefault());   // missing is not the default
    EXPECT_FALSE(HashedString("a", " ", "").IsDefault());
}

TEST(HashedDataTest, ResetGivesTheDefaultValueAndNoHash) {
    HashedLong number("money", 42, "abc");
    number.Reset();
    // The key survives a reset, so the record can still be written back to its own row.
    EXPECT_EQ(number.PrefName, "money");
    EXPECT_EQ(number.Value, 0);
    EXPECT_EQ(number.Hash, "");

    HashedString text("name", std::nullopt, "abc");
    text.Reset();
    ASSERT_TRUE(text.Value.has_value());   // "" and not missing
    EXPECT_EQ(*text.Value, "");
    EXPECT_EQ(text.Hash, "");
    EXPECT_TRUE(text.IsDefault());
}

TEST(HashedDataTest, Constructors) {
    HashedLong empty;
    EXPECT_EQ(empty.PrefName, "");
    EXPECT_EQ(empty.Value, 0);
    EXPECT_EQ(empty.Hash, "");
    HashedLong named("highscore");
    EXPECT_EQ(named.PrefName, "highscore");
    EXPECT_EQ(named.Value, 0);
    EXPECT_EQ(named.Hash, "");
    HashedLong full("money", 7, "h");
    EXPECT_EQ(full.PrefName, "money");
    EXPECT_EQ(full.Value, 7);
    EXPECT_EQ(full.Hash, "h");

    // The constructors differ here: without arguments the text is missing, while a key alone gives
    // "", which is the default value.
    HashedString emptyText;
    EXPECT_FALSE(emptyText.Value.has_value());
    HashedString namedText("name");
    EXPECT_EQ(namedText.Value, std::optional<std::string>(""));
    EXPECT_EQ(namedText.Hash, "");
    HashedString fullText("name", "Bob", "h");
    EXPECT_EQ(fullText.Value, std::optional<std::string>("Bob"));
}
