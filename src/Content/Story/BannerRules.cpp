/*
 * Decides which house ads may appear and keeps that decision current. Apply installs MayShow as
 * the network's filter, then subscribes to ownership and story-stack changes so that each one
 * makes the network reconsider. MayShow reads the current values on every call and caches nothing,
 * so a repeated call is enough to pick up a change.
 */
#include "Content/Story/BannerRules.h"

#include "Game/Persons/Person.h"
#include "Game/Products/ShopUtils.h"
#include "Game/BackgroundSupport.h"
#include "Game/GameStats.h"
#include "Game/Params.h"
#include "Game/SkinsContainer.h"
#include "Library/Common/StaticContainer.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Platform/HouseAds.h"

#include <string>

namespace Vostrel::Skyrung::Content::Story {

namespace {

constexpr const char* PersonPrefix = "person:";
constexpr const char* WorldPrefix = "world:";

// With a start position of 0, rfind can only match at index 0, so the rest of the text is not
// searched.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Holds the rules' subscriptions on the network's object, so they go with it.
class BannerRulesWatch final : public Engine::Component {
public:
    Engine::Connections connections;
};

} // namespace

bool BannerRules::MayShow(const Platform::HouseAd& ad, const Game::SkinsContainer* skins) {
    using Game::Persons::Person;
    const bool stored = Mossgard::Library::Common::StaticContainer::DataHelper() != nullptr;
    if (StartsWith(ad.target, PersonPrefix)) {
        std::string name = ad.target.substr(std::string(PersonPrefix).size());
        // Value 0 is skipped and Blue is the upper bound; a person numbered above it would be
        // refused as unknown.
        for (int32_t v = 1; v <= static_cast<int32_t>(Person::Blue); ++v) {
            auto person = static_cast<Person>(v);
            if (Game::Persons::PersonName(person) == name)
                return !stored || !Game::Products::ShopUtils::IsProductOwn(person);
        }
        return false;
    }
    if (StartsWith(ad.target, WorldPrefix)) {
        if (!skins) return false;
        std::string name = ad.target.substr(std::string(WorldPrefix).size());
        // The view's centre measured from the bottom of the climb, against each world's start.
        float climbed = stored ? static_cast<float>(Game::GameStats::GetStoryStacks()) * Game::Params::BlockHeight : 0;
        float b = climbed + Game::Params::ScreenHeight * 0.5f;
        float start = 0;
        for (const auto& world : skins->Skins()) {
            // Worlds stack in catalogue order: with heights of 20 and b at 35, the starts are 0,
            // 20 and 40, so only the third passes.
            if (Game::BackgroundSupport::SkinName(world->Skin()) == name) return b < start;
            start += world->StoryFullHeight();
        }
        return false;
    }
    return false;
}

void BannerRules::Apply(Platform::HouseAds& ads, const Game::SkinsContainer* skins) {
    // The filter keeps the bare pointer, so the catalogue must outlive its use.
    ads.filter = [skins](const Platform::HouseAd& ad) { return MayShow(ad, skins); };
    auto* watch = ads.Object().GetComponent<BannerRulesWatch>();
    if (!watch) watch = &ads.Object().AddComponent<BannerRulesWatch>();
    // Applying again reuses the component; without clearing, each change would call Reconsider
    // twice.
    watch->connections.Clear();
    Platform::HouseAds* network = &ads;
    watch->connections += Game::Products::ShopUtils::OwnershipChanged.Add(
        [network](Game::Persons::Person) { network->Reconsider(); });
    watch->connections += Game::GameStats::StoryStacksChanged.Add([network](int64_t) { network->Reconsider(); });
}

} // namespace Vostrel::Skyrung::Content::Story
