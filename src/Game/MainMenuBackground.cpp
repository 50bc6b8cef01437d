/*
 * Keeps two movements apart: the camera moves the parent object, while scrolling moves the
 * pictures in local coordinates. Setup hands out the pictures and sums their heights into the
 * cycle, OnUpdate lowers the offset, and OnMoved turns the offset into places.
 */
#include "Game/MainMenuBackground.h"

#include "Engine/Core/CloneMap.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/BackgroundSupport.h"
#include "Game/CameraController.h"

#include <cmath>
#include <limits>

namespace Vostrel::Skyrung::Game {

namespace {
constexpr const char* MainMenuBackgroundName = "MainMenuBackground";
constexpr float HalfView = Engine::Camera::ViewHeight / 2;
} // namespace

void MainMenuBackground::FindRenderers() {
    if (_found) return;
    // The starting positions are taken once, by whichever of OnCreate and Setup comes first; taken
    // later, they would include the camera's and the scroll's own moves.
    _found = true;
    _initPosition = Object().Position();
    _spriteRenderers = BackgroundSupport::FindRenderers(Object(), true, std::numeric_limits<size_t>::max());
    if (!_spriteRenderers.empty()) _spriteInitPosition = _spriteRenderers.front()->Object().LocalPosition();
}

void MainMenuBackground::OnCreate() {
    FindRenderers();
    if (_cameraController)
        _connections += _cameraController->OnPositionChanged.Add({this, &MainMenuBackground::OnCameraPositionChanged});
}

void MainMenuBackground::Setup(const std::vector<std::shared_ptr<Engine::Sprite>>& sprites) {
    // Checked before anything changes, so a refused list leaves the current pictures in place.
    BackgroundSupport::CheckPictures(MainMenuBackgroundName, sprites);
    FindRenderers();
    for (auto* renderer : _spriteRenderers) renderer->Object().SetActive(false);
    _height = 0;
    _activeSpriteTransforms.clear();
    for (size_t i = 0; i < _spriteRenderers.size() && i < sprites.size(); ++i) {
        auto* renderer = _spriteRenderers[i];
        renderer->SetSprite(sprites[i]);
        renderer->Object().SetActive(true);
        _activeSpriteTransforms.push_back(renderer);
        _height += sprites[i]->Size().y;
    }
    if (_cameraController) OnCameraPositionChanged(_cameraController->CurrY());
    OnMoved();
}

void MainMenuBackground::OnCameraPositionChanged(float cameraY) {
    if (!BackgroundSupport::CheckCameraY(MainMenuBackgroundName, cameraY, &_farReported)) return;
    Object().SetPosition({_initPosition.x, cameraY, _initPosition.z});
}

void MainMenuBackground::OnUpdate() {
    // Without pictures there is no cycle to wrap in: the offset stays where it
    // is, so that a later Setup still places the pictures from it.
    if (!(_height > 0)) return;
    // Dropping two whole cycles leaves the picture where it was: with a height of 20, -40.1
    // becomes -0.1.
    _moveY = std::fmod(_moveY - _speed * Engine::Time::DeltaTime(), 2 * _height);
    OnMoved();
}

void MainMenuBackground::OnMoved() {
    float y = _moveY - HalfView;
    for (auto* renderer : _activeSpriteTransforms) {
        float e = renderer->GetSprite()->Size().y;
        // With two pictures 10 tall, a half view of 6.4 and an offset of -12, the first centre is
        // -13.4; its top, -8.4, is below the view, so it moves up 20 to 6.6. The second stays at
        // -3.4, directly beneath it.
        float c = y + e * 0.5f;
        // The offset lies within two cycles of 0, so this takes at most a few steps.
        while (c + e * 0.5f < -HalfView) c += _height;
        renderer->Object().SetLocalPosition({_spriteInitPosition.x, c, _spriteInitPosition.z});
        y += e;
    }
}

} // namespace Vostrel::Skyrung::Game
