// The playable characters, their skins and the stored choice.
#include "Game/Persons/PersonItemsContainer.h"
#include "Game/Persons/PersonUtils.h"
#include "Game/StoredValuesScene.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

using namespace Vostrel::Skyrung::Game::Persons;

TEST(PersonsTest, EnumerationValues) {
    EXPECT_EQ(static_cast<int>(Person::None), 0);
    EXPECT_EQ(static_cast<int>(Person::Pink), 1);
    EXPECT_EQ(static_cast<int>(Person::Devil), 3);
    EXPECT_EQ(static_cast<int>(Person::IronMan), 7);
    EXPECT_EQ(static_cast<int>(Person::Blue), 10);
    EXPECT_EQ(PersonName(Person::IronMan), "IronMan");
    // A value without a name comes back as its plain number, so 42 reads "42".
    EXPECT_EQ(PersonName(static_cast<Person>(42)), "42");
}

TEST(PersonsTest, TheTableHasEveryCharacterOnceInItsOrder) {
    auto all = PersonItemsContainer::GetAll();
    std::vector<Person> order;
    std::set<std::string> skins;
    for (auto& item : all) {
        order.push_back(item.Person());
        skins.insert(item.AnimSkinName());
    }
    EXPECT_EQ(order, (std::vector<Person>{Person::Blue, Person::Pink, Person::Drunk, Person::Black, Person::Green,
                                          Person::Beard, Person::Devil, Person::Rubber, Person::Diver, Person::IronMan}));
    EXPECT_EQ(skins.size(), 10u);   // each a different skin
    EXPECT_EQ(PersonItemsContainer::Get(Person::None), nullptr);
    // The ten characters take the numbers 1 to 10, so 11 is the first value past them. Get answers
    // null for it, as for None, and callers have to check.
    EXPECT_EQ(PersonItemsContainer::Get(static_cast<Person>(11)), nullptr);
    ASSERT_NE(PersonItemsContainer::Get(Person::IronMan), nullptr);
    // The addresses are compared: Get points into the table that Items() exposes, where IronMan
    // stands last.
    EXPECT_EQ(PersonItemsContainer::Get(Person::IronMan), &PersonItemsContainer::Items().back());
    all.clear();   // a copy: the table stays
    EXPECT_EQ(PersonItemsContainer::GetAll().size(), 10u);
}

TEST(PersonsTest, TheChosenCharacterIsStoredAndBlueIsTheDefault) {
    Testing::TempDir dir;
    Testing::StoredValuesScene scene(dir.Path());
    EXPECT_EQ(PersonUtils::GetCurrentPerson(), Person::Blue);
    PersonUtils::SetCurrentPerson(Person::Devil);
    EXPECT_EQ(PersonUtils::GetCurrentPerson(), Person::Devil);
    // The choice is kept as the enumeration's number, so renumbering Person would change the
    // meaning of existing saves.
    EXPECT_EQ(scene.Data().GetLong(PersonUtils::CurrPersonPref), 3);
    scene.Restart();
    EXPECT_EQ(PersonUtils::GetCurrentPerson(), Person::Devil);

    // A stored number that names no character falls back to Blue: 0 is None, 11 lies past the last
    // one and -1 below the first. The large value is 4294967299, whose low 32 bits are 3, which is
    // Devil.
    const std::pair<int64_t, Person> stored[] = {
        {0, Person::Blue},           {11, Person::Blue},  {-1, Person::Blue},
        {(int64_t{1} << 32) + 3, Person::Devil},   // the low 32 bits count
        {1, Person::Pink},
    };
    for (auto [value, expected] : stored) {
        // The key is spelled out here, so a changed constant, which would lose the choices already
        // saved, fails this test.
        scene.Data().SetLong("PersonUtils.curr_person_", value);
        EXPECT_EQ(PersonUtils::GetCurrentPerson(), expected) << value;
        EXPECT_EQ(scene.Data().GetLong("PersonUtils.curr_person_"), value);   // nothing written back
    }
}
