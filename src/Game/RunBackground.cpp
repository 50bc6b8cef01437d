/*
 * Stacks pictures in a vertical strip and moves whole pictures from its bottom to its top as the
 * camera climbs. Setup fills the renderers and measures a picture; after that each camera move
 * works out every position afresh from the height alone, so no error builds up between moves.
 */
#include "Game/RunBackground.h"

#include "Engine/Core/CloneMap.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/BackgroundSupport.h"
#include "Game/CameraController.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace Vostrel::Skyrung::Game {

namespace {
constexpr const char* RunBackgroundName = "RunBackground";
} // namespace

void RunBackground::FindRenderers() {
    // OnCreate and Setup both call this, and whichever comes first does the search.
    if (_found) return;
    _found = true;
    _spriteRenderers = BackgroundSupport::FindRenderers(Object(), false, std::numeric_limits<size_t>::max());
    if (!_spriteRenderers.empty()) _z = _spriteRenderers.front()->Object().Position().z;
}

void RunBackground::OnCreate() {
    FindRenderers();
    // Only a controller set before this point is listened to.
    if (_cameraController)
        _connections += _cameraController->OnPositionChanged.Add({this, &RunBackground::OnCameraPositionChanged});
}

void RunBackground::Setup(const std::vector<std::shared_ptr<Engine::Sprite>>& sprites, float parllax) {
    BackgroundSupport::CheckPictures(RunBackgroundName, sprites);
    if (!std::isfinite(parllax)) throw std::invalid_argument("[RunBackground] Setup : the parallax factor is not finite");
    FindRenderers();
    _parllax = parllax;
    // Hiding all of them first keeps leftovers out of sight: with five renderers and three
    // pictures the last two stay hidden. Pictures beyond the number of renderers are not shown.
    for (auto* renderer : _spriteRenderers) renderer->Object().SetActive(false);
    _activeSpriteTransforms.clear();
    for (size_t i = 0; i < _spriteRenderers.size() && i < sprites.size(); ++i) {
        _spriteRenderers[i]->SetSprite(sprites[i]);
        _spriteRenderers[i]->Object().SetActive(true);
        _activeSpriteTransforms.push_back(&_spriteRenderers[i]->Object());
    }
    // Measured after SetSprite, because the bounds must be those of the new picture.
    _itemHeight = _activeSpriteTransforms.empty() ? 0 : _spriteRenderers.front()->WorldBounds().height;
    _fullHeight = _itemHeight * static_cast<float>(_activeSpriteTransforms.size());
    if (_cameraController) OnCameraPositionChanged(_cameraController->CurrY());
}

void RunBackground::OnCameraPositionChanged(float cameraY) {
    const int64_t n = static_cast<int64_t>(_activeSpriteTransforms.size());
    if (n == 0 || !(_itemHeight > 0)) return;
    // The strip's phase comes from the height on the climb; the pictures are placed around the scene's origin.
    const double origin = _cameraController ? _cameraController->Origin() : 0.0;
    const double climbY = origin + static_cast<double>(cameraY);
    // Comes before the cast to int64_t, which is undefined for a value out of range. A refused
    // height leaves the pictures where they were.
    if (!BackgroundSupport::CheckCameraY(RunBackgroundName, climbY, &_farReported)) return;
    const double halfHeight = Engine::Camera::ViewHeight * 0.5;
    const double itemHeight = _itemHeight, fullHeight = _fullHeight, parllax = _parllax;
    // Counts the pictures that have dropped below the view. With three pictures 10 high, a factor
    // of 0.5 and a climb of 100, a is 5, q is 1 and m is 2: the first two pictures have gone up
    // two cycles and the third one cycle, which makes the third the lowest, its bottom edge half a
    // view below the camera.
    const int64_t a = static_cast<int64_t>(std::trunc(parllax * climbY / itemHeight));
    const int64_t q = a / n;
    const int64_t m = a % n;
    for (int64_t i = 0; i < n; ++i) {
        auto cycles = static_cast<double>(i < m ? q + 1 : q);
        double y = itemHeight * static_cast<double>(i) + ((1 - parllax) * climbY + fullHeight * cycles) - halfHeight +
                   itemHeight * 0.5;
        // The origin is taken off while still in double, so that a great height does not cost
        // precision in the float.
        _activeSpriteTransforms[static_cast<size_t>(i)]->SetPosition({0, static_cast<float>(y - origin), _z});
    }
}

} // namespace Vostrel::Skyrung::Game
