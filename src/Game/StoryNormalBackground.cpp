#include "Game/StoryNormalBackground.h"

#include "Engine/Core/CloneMap.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/BackgroundSupport.h"
#include "Game/CameraController.h"
#include "Game/StorySkinsSpritesList.h"

namespace Vostrel::Skyrung::Game {

namespace {
constexpr const char* StoryNormalBackgroundName = "StoryNormalBackground";
}

void StoryNormalBackground::FindRenderers() {
    _spriteRenderers = BackgroundSupport::FindRenderers(Object(), true, Count);
    // The depth of the far layer's place is read once, from the pictures as
    // built: later the layout itself moves them to 0 or back to it.
    if (!_zRead && !_spriteRenderers.empty()) {
        _z = _spriteRenderers.front()->Object().LocalPosition().z;
        _zRead = true;
    }
}

// The camera must be set before this step, since setting it later adds no listener.
void StoryNormalBackground::OnCreate() {
    FindRenderers();
    // Stays on for the life of the layer, also while it is switched off.
    if (_cameraController)
        _connections += _cameraController->OnPositionChanged.Add({this, &StoryNormalBackground::OnCameraPositionChanged});
}

void StoryNormalBackground::Setup(std::vector<SkinItemPtr> skins,
                                  std::shared_ptr<const StorySkinsSpritesList> skinsSpritesList) {
    BackgroundSupport::CheckWorlds(StoryNormalBackgroundName, skins);
    if (!skinsSpritesList) throw std::invalid_argument("[StoryNormalBackground] Setup : no story column is given");
    // Set up before the layer's own creation step: it finds its renderers now.
    if (_spriteRenderers.empty()) FindRenderers();
    _skins = std::move(skins);
    _storySkinsSprites = std::move(skinsSpritesList);
    if (_cameraController) OnCameraPositionChanged(_cameraController->CurrY());
}

void StoryNormalBackground::OnCameraPositionChanged(float cameraY) {
    if (!_storySkinsSprites) return;
    // The pictures are found by the height on the climb and placed in the scene's units around its origin.
    const double origin = _cameraController ? _cameraController->Origin() : 0.0;
    const double climbY = origin + static_cast<double>(cameraY);
    if (!BackgroundSupport::CheckCameraY(StoryNormalBackgroundName, climbY)) return;
    const auto& column = *_storySkinsSprites;
    int32_t p = column.PositionForHeight(climbY);
    if (p < 0) return;
    for (auto* renderer : _spriteRenderers) {
        auto sprite = column[p];
        double height = StorySkinsSpritesList::Height(sprite);
        auto y = static_cast<float>(column.BotHeight(p) + height * 0.5 - origin);
        renderer->SetSprite(std::move(sprite));
        renderer->Object().SetLocalPosition({0, y, column.IsBackground(p) ? _z : 0.0f});
        ++p;
    }
}

} // namespace Vostrel::Skyrung::Game
