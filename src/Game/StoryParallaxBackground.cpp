/*
 * Lays out the far pictures on each camera move: the height on the climb gives the visible column
 * positions, these are reduced to world sections, and each section's strip is walked upwards,
 * handing out renderers until they run out. Camera moves are ignored until Setup has stored the
 * column. OnCreate and Setup can come in either order, since both look for the renderers.
 */
#include "Game/StoryParallaxBackground.h"

#include "Engine/Core/CloneMap.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/BackgroundSupport.h"
#include "Game/CameraController.h"
#include "Game/StorySkinsSpritesList.h"

#include <algorithm>

namespace Vostrel::Skyrung::Game {

namespace {
constexpr const char* StoryParallaxBackgroundName = "StoryParallaxBackground";
constexpr float StripViewHeight = Engine::Camera::ViewHeight;
constexpr float StripHalfView = StripViewHeight / 2;

// StripStart in double precision, for the layout at any height of the climb.
double ExactStripStart(double v, double b, double h, double p) {
    // h is a divisor and must not be zero. With b = 0, h = 100, p = 40 and a view of 12.8, v = 50
    // gives 72.8 * 0.5 = 36.4, while v = 90 gives 65.52 and is held at 60.
    double s = b + (h - p + static_cast<double>(StripViewHeight)) * ((v - b) / h);
    if (s < b) return b;
    if (s > b + h - p) return b + h - p;
    return s;
}
} // namespace

void StoryParallaxBackground::FindRenderers() {
    _spriteRenderers = BackgroundSupport::FindRenderers(Object(), true, Count);
    // Reading the depth again on a later call changes nothing, because the layout writes this same
    // _z back to the renderers.
    if (!_spriteRenderers.empty()) _z = _spriteRenderers.front()->Object().LocalPosition().z;
}

void StoryParallaxBackground::OnCreate() {
    FindRenderers();
    if (_cameraController)
        _connections +=
            _cameraController->OnPositionChanged.Add({this, &StoryParallaxBackground::OnCameraPositionChanged});
}

void StoryParallaxBackground::Setup(std::vector<SkinItemPtr> skins,
                                    std::shared_ptr<const StorySkinsSpritesList> skinsSpritesList) {
    BackgroundSupport::CheckWorlds(StoryParallaxBackgroundName, skins);
    if (!skinsSpritesList) throw std::invalid_argument("[StoryParallaxBackground] Setup : no story column is given");
    if (_spriteRenderers.empty()) FindRenderers();
    _skins = std::move(skins);
    _skinsSprites = std::move(skinsSpritesList);
    _positions.reserve(16);
    _sections.reserve(16);
    if (_cameraController) OnCameraPositionChanged(_cameraController->CurrY());
}

float StoryParallaxBackground::StripStart(float v, float b, float h, float p) {
    float s = b + (h - p + StripViewHeight) * ((v - b) / h);
    if (s < b) return b;
    if (s > b + h - p) return b + h - p;
    return s;
}

void StoryParallaxBackground::OnCameraPositionChanged(float cameraY) {
    if (!_skinsSprites) return;
    // Laid out by the height on the climb, placed in the scene's units around its origin.
    const double origin = _cameraController ? _cameraController->Origin() : 0.0;
    const double climbY = origin + static_cast<double>(cameraY);
    if (!BackgroundSupport::CheckCameraY(StoryParallaxBackgroundName, climbY)) return;
    const auto& column = *_skinsSprites;

    // The world sections near the view: each the start of a run of normal backs.
    column.VisiblePositions(climbY, _positions);
    // Positions come in ascending order, so the lower sections are first in line for the
    // renderers.
    _sections.clear();
    for (int32_t position : _positions) {
        int32_t f = column.GetFirstSkinNormalBackPosition(position);
        if (std::find(_sections.begin(), _sections.end(), f) == _sections.end()) _sections.push_back(f);
    }

    const double v = climbY - static_cast<double>(StripHalfView);
    const size_t count = _spriteRenderers.size();
    size_t r = 0;
    for (size_t k = 0; k < _sections.size() && r < count; ++k) {
        int32_t f = _sections[k];
        const auto worldItem = column.GetSkin(f);
        const SkinItem& world = *worldItem;
        const auto& backs = world.ParallaxBacks();
        if (backs.empty()) continue;
        double b = column.BotHeight(f);
        double s = ExactStripStart(v, b, world.StoryNormalHeight(), world.StoryParallaxHeight());
        for (int32_t cycle = 0; cycle < world.StoryCycles() && r < count; ++cycle) {
            for (const auto& picture : backs) {
                double e = picture->Size().y;
                // Pictures wholly below the view are passed over but still raise s. Nothing tests
                // the top of the view, so spare renderers go to pictures above it.
                if (s + e >= v) {
                    auto* renderer = _spriteRenderers[r];
                    renderer->SetSprite(picture);
                    // The origin comes off in double precision, before the narrowing to float, so
                    // a great climb height does not cost the scene position its fine digits.
                    renderer->Object().SetLocalPosition({0, static_cast<float>(s + e * 0.5 - origin), _z});
                    renderer->Object().SetActive(true);
                    ++r;
                }
                s += e;
                if (r == count) break;
            }
        }
    }
    for (; r < count; ++r) _spriteRenderers[r]->Object().SetActive(false);
}

} // namespace Vostrel::Skyrung::Game
