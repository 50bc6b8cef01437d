/*
 * Turns the figures of a run and the characters owned into achievement reports. Floors, height and
 * coins share one path: a table of thresholds goes through SendFamily, which calls Send for each
 * one passed. Characters and worlds are mapped by switches instead, with a null identifier meaning
 * nothing to report. Nothing here remembers what was sent, so a repeated call sends the same
 * identifiers again.
 */
#include "Game/AchievsUtils.h"

#include "Game/Products/ShopUtils.h"
#include "Game/AchievConstants.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/StaticContainer.h"

#include <span>
#include <stdexcept>

namespace Vostrel::Skyrung::Game {
namespace {

using Game::Persons::Person;
using C = AchievConstants;

struct Threshold {
    int64_t n;
    const char* id;
};

// Highest first: that is the order of the reports.
constexpr Threshold Floors[] = {
    {200, C::Achievement200Floors}, {150, C::Achievement150Floors}, {100, C::Achievement100Floors},
    {75, C::Achievement75Floors},   {50, C::Achievement50Floors},   {25, C::Achievement25Floors},
    {10, C::Achievement10Floors},
};
constexpr Threshold Heights[] = {
    {10000, C::AchievementHeight10000}, {5000, C::AchievementHeight5000}, {2000, C::AchievementHeight2000},
    {1000, C::AchievementHeight1000},   {750, C::AchievementHeight750},   {500, C::AchievementHeight500},
    {250, C::AchievementHeight250},     {100, C::AchievementHeight100},   {50, C::AchievementHeight50},
};
constexpr Threshold Coins[] = {
    {1000, C::Achievement1000Coins}, {500, C::Achievement500Coins}, {250, C::Achievement250Coins},
    {100, C::Achievement100Coins},   {75, C::Achievement75Coins},   {50, C::Achievement50Coins},
    {25, C::Achievement25Coins},     {10, C::Achievement10Coins},   {5, C::Achievement5Coins},
};

void Send(const char* id) {
    // The services are fetched for each report, so a missing ServicesHelper throws only once some
    // condition holds; a figure that passes no threshold returns without an error.
    auto* services = Mossgard::Library::Common::StaticContainer::ServicesHelper();
    if (!services) throw std::logic_error("AchievsUtils: the service container has no ServicesHelper");
    services->SendAchiev(id, 1);
}

// Every threshold the figure is strictly above, highest first.
void SendFamily(std::span<const Threshold> family, int64_t figure) {
    // The loop does not stop at the first match: 101 floors send the identifiers for 100, 75, 50,
    // 25 and 10, while exactly 100 floors start at 75.
    for (const auto& t : family)
        if (figure > t.n) Send(t.id);
}

} // namespace

// Blue, None and a value outside the enumeration leave the switch and end at nullptr, so a caller
// must test the result before passing it to Send.
const char* AchievsUtils::OwnedAchiev(Person person) {
    switch (person) {
    case Person::Pink: return C::AchievementHelloJellydrop;
    case Person::Drunk: return C::AchievementHelloDirtdrop;
    case Person::Devil: return C::AchievementHelloLavadrop;
    case Person::Beard: return C::AchievementHelloResindrop;
    case Person::Green: return C::AchievementHelloMucusdrop;
    case Person::Black: return C::AchievementHelloOildrop;
    case Person::IronMan: return C::AchievementHelloIrondrop;
    case Person::Rubber: return C::AchievementHelloRubberdrop;
    case Person::Diver: return C::AchievementHelloDiverdrop;
    case Person::Blue:
    case Person::None: break;
    }
    return nullptr;
}

const char* AchievsUtils::PlayedAchiev(Person person) {
    switch (person) {
    case Person::Pink: return C::AchievementForwardJellydrop;
    case Person::Drunk: return C::AchievementForwardDirtdrop;
    case Person::Devil: return C::AchievementForwardLavadrop;
    case Person::Beard: return C::AchievementForwardResindrop;
    case Person::Green: return C::AchievementForwardMucusdrop;
    case Person::Black: return C::AchievementForwardOildrop;
    case Person::IronMan: return C::AchievementForwardIrondrop;
    case Person::Rubber: return C::AchievementForwardRubberdrop;
    case Person::Diver: return C::AchievementForwardDiverdrop;
    case Person::Blue:
    case Person::None: break;
    }
    return nullptr;
}

// Each figure is tested against its own table. A run of 10 floors at height 60 played as Blue
// sends only the identifier for height 50, since 10 is not above 10 and Blue has none.
void AchievsUtils::OnStackUp(int64_t curerntStacks, int64_t storyStacks, Person person) {
    SendFamily(Floors, curerntStacks);
    SendFamily(Heights, storyStacks);
    if (const char* id = PlayedAchiev(person)) Send(id);
}

void AchievsUtils::OnSkinChange(Skin skin) {
    switch (skin) {
    case Skin::Hell: Send(C::AchievementHell); break;
    case Skin::Mine:
        Send(C::AchievementMine);
        Send(C::AchievementHell);
        break;
    case Skin::Canalization: Send(C::AchievementSewerage); break;
    case Skin::Forest: Send(C::AchievementForest); break;
    case Skin::House: Send(C::AchievementCity); break;
    case Skin::Sky: Send(C::AchievementSky); break;
    }
}

void AchievsUtils::OnGetCoin(int64_t coinsCount) { SendFamily(Coins, coinsCount); }

// The loop walks the enumeration's numbers from Pink to Blue, so a character has to lie in that
// range to count towards the collection. Blue counts too, although it has no identifier of its
// own. The first character not owned returns before the last Send.
void AchievsUtils::OnPersonOwn(Person person) {
    // The achievement of owning this character.
    if (const char* id = OwnedAchiev(person)) Send(id);
    // The full collection, once every character but None is owned.
    for (int32_t v = static_cast<int32_t>(Person::Pink); v <= static_cast<int32_t>(Person::Blue); ++v)
        if (!Game::Products::ShopUtils::IsProductOwn(static_cast<Person>(v))) return;
    Send(C::AchievementFullCollection);
}

} // namespace Vostrel::Skyrung::Game
