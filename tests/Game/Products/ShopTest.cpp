// The shop's catalogue and the stored ownership of characters.
#include "Engine/Core/Log.h"
#include "Game/Persons/PersonItemsContainer.h"
#include "Game/Products/PersonShopItemsContainer.h"
#include "Game/Products/ShopUtils.h"
#include "Game/StoredValuesScene.h"
#include "Library/Data/SqliteDatabase.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

using namespace Vostrel::Skyrung::Game::Products;
using Vostrel::Skyrung::Game::Persons::Person;
using Vostrel::Skyrung::Game::Persons::PersonItemsContainer;

TEST(ShopTest, TheCatalogueInShopOrder) {
    struct Entry {
        Person person;
        const char* name;
        const char* description;
        int64_t price;
    };
    const Entry expected[] = {
        {Person::Blue, "person_blue_name", "person_blue_description", 0},
        {Person::Pink, "person_pink_name", "person_pink_description", 1},
        {Person::Drunk, "person_drunk_name", "person_drunk_description", 5},
        {Person::Black, "person_black_name", "person_black_description", 10},
        {Person::Green, "person_green_name", "person_green_description", 25},
        {Person::Beard, "person_beard_name", "person_beard_description", 50},
        {Person::Devil, "person_devil_name", "person_devil_description", 100},
        {Person::Rubber, "person_rubber_name", "person_rubber_description", 250},
        {Person::Diver, "person_diver_name", "person_diver_description", 500},
        {Person::IronMan, "person_ironman_name", "person_ironman_description", 1000},
    };
    auto all = PersonShopItemsContainer::GetAll();
    // The loop below indexes `expected` with the catalogue's size, so a longer catalogue has to
    // end the test here rather than read past the array.
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Person, expected[i].person) << i;
        EXPECT_EQ(all[i].NameKey, expected[i].name);
        EXPECT_EQ(all[i].DescriptionKey, expected[i].description);
        EXPECT_EQ(all[i].Price, expected[i].price);
        // The skin has no column of its own above: it must agree with the character table. Get is
        // dereferenced unchecked, so a shop item whose character is not in that table would crash
        // the test.
        EXPECT_EQ(all[i].AnimSkinName, PersonItemsContainer::Get(all[i].Person)->AnimSkinName());
    }
    EXPECT_EQ(PersonShopItemsContainer::Get(Person::None), nullptr);
    ASSERT_NE(PersonShopItemsContainer::Get(Person::Devil), nullptr);
    EXPECT_EQ(PersonShopItemsContainer::Get(Person::Devil)->Price, 100);
    // With Blue erased from the copy, index 0 is Pink. The new price therefore lands on Pink,
    // which a fresh catalogue holds at index 1 with its price of 1 unchanged.
    all.erase(all.begin());
    all[0].Price = 12345;   // the caller's copy
    EXPECT_EQ(PersonShopItemsContainer::GetAll().size(), 10u);
    EXPECT_EQ(PersonShopItemsContainer::GetAll()[1].Price, 1);
}

// Blue is owned without any record, while asking about another character goes through the store.
TEST(ShopTest, OnlyBlueIsOwnedOnAFreshInstallation) {
    Testing::TempDir dir;
    Testing::StoredValuesScene scene(dir.Path());
    for (auto& item : PersonShopItemsContainer::GetAll())
        EXPECT_EQ(ShopUtils::IsProductOwn(item.Person), item.Person == Person::Blue);
    // Ten characters were asked about and Blue is answered without the store, so 10 - 1 = 9 hashed
    // values remain. The question itself leaves a record, even where the answer is no.
    EXPECT_TRUE(scene.Data().GetHashedLongs().size() == 9u);   // Blue was not even read
}

TEST(ShopTest, OwnershipIsStoredAndSurvivesARestart) {
    Testing::TempDir dir;
    Testing::StoredValuesScene scene(dir.Path());
    ShopUtils::SetProductOwn(Person::Pink, true);
    EXPECT_TRUE(ShopUtils::IsProductOwn(Person::Pink));
    // The key is a fixed prefix followed by the character's name, and true is stored as 1.
    // Renaming a character would lose its stored ownership.
    EXPECT_EQ(scene.Data().GetLong("ProductUtils.own_Pink"), 1);
    scene.Restart();
    EXPECT_TRUE(ShopUtils::IsProductOwn(Person::Pink));
    // Ownership means a value above zero, not exactly 1: 5 counts as owned, -1 does not.
    const std::pair<int64_t, bool> stored[] = {{5, true}, {1, true}, {0, false}, {-1, false}};
    for (auto [value, owned] : stored) {
        scene.Data().SetLong("ProductUtils.own_IronMan", value);
        EXPECT_EQ(ShopUtils::IsProductOwn(Person::IronMan), owned) << value;
    }
    ShopUtils::SetProductOwn(Person::Diver, false);
    // False is written as an explicit 0 rather than by removing the record.
    EXPECT_EQ(scene.Data().GetLong("ProductUtils.own_Diver"), 0);
}

TEST(ShopTest, EveryCharacterIsUnlocked) {
    Testing::TempDir dir;
    Testing::StoredValuesScene scene(dir.Path());
    for (auto& item : PersonShopItemsContainer::GetAll()) {
        ShopUtils::SetProductUnlocked(item.Person, false);
        // The flag was just stored as false and the answer is still true: the stored value has no
        // say in it.
        EXPECT_TRUE(ShopUtils::IsProductUnlocked(item.Person));
    }
    // The loop's false did reach the store, so the setter works even though the answer above
    // ignores it.
    EXPECT_EQ(scene.Data().GetLong("ProductUtils.unlocked_Rubber"), 0);
    ShopUtils::SetProductUnlocked(Person::Rubber, true);
    EXPECT_EQ(scene.Data().GetLong("ProductUtils.unlocked_Rubber"), 1);
}

TEST(ShopTest, AnEditedOwnershipIsResetAndReported) {
    Testing::TempDir dir;
    {
        Testing::StoredValuesScene scene(dir.Path());
        // This creates the record with its matching hash. The UPDATE below changes an existing row
        // and would do nothing without it. The scene ends with this scope, before the file is
        // opened directly.
        ShopUtils::SetProductOwn(Person::Black, false);
    }
    {
        Vostrel::Mossgard::Library::Data::SqliteDatabase db((dir / "save.db").string());
        // The value alone is changed, past the data helper, so the stored hash still belongs to 0.
        db.Execute("UPDATE HashedLong SET Value = 1 WHERE PrefName = 'ProductUtils.own_Black';");
    }
    Testing::StoredValuesScene scene(dir.Path());
    // The capture starts before the first read, because that read is what logs the mismatch.
    Engine::LogCapture log;
    // The reset value is the answer at once, and the log says what was found.
    EXPECT_FALSE(ShopUtils::IsProductOwn(Person::Black));
    EXPECT_TRUE(log.Contains("Value for 'ProductUtils.own_Black' corrupted: v=1", Engine::LogLevel::Error));
    EXPECT_FALSE(ShopUtils::IsProductOwn(Person::Black));
    // The first read put back a consistent record, so the second finds nothing wrong and the error
    // count stays at one.
    EXPECT_EQ(log.Count("corrupted", Engine::LogLevel::Error), 1u);
}
