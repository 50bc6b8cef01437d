#pragma once
// The scene's catalogue of worlds, in climbing order (Hell at the bottom).
#include "Engine/Core/Component.h"
#include "Game/SkinItem.h"

#include <memory>
#include <vector>

namespace Vostrel::Skyrung::Game {

class SkinsContainer : public Engine::Component {
public:
    using SkinItemPtr = std::shared_ptr<const SkinItem>;

    SkinsContainer() = default;
    explicit SkinsContainer(std::vector<SkinItemPtr> skinItems) : _skinItems(std::move(skinItems)) {}

    // The designer's worlds, bottom to top.
    void SetSkinItems(std::vector<SkinItemPtr> skinItems) { _skinItems = std::move(skinItems); }
    // A copy of the list; the items themselves are shared and never change.
    const std::vector<SkinItemPtr> Skins() const { return _skinItems; }

private:
    std::vector<SkinItemPtr> _skinItems;
};

} // namespace Vostrel::Skyrung::Game
