#pragma once
// What the scrolling backgrounds share: finding their renderers, checking the
// worlds and pictures they are given, and refusing camera heights that cannot
// be laid out.
#include "Game/Skin.h"
#include "Game/SkinItem.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class SpriteRenderer;
} // namespace Engine

namespace Vostrel::Skyrung::Game {

class BackgroundSupport {
public:
    BackgroundSupport() = delete;

    // "Hell", "Mine", ...; the number for a value outside the enumeration.
    static std::string SkinName(Skin skin);

    // The sprite renderers on `object` and its children in hierarchy order,
    // hidden ones included when asked, at most `limit` of them.
    static std::vector<Engine::SpriteRenderer*> FindRenderers(const Engine::GameObject& object, bool includeHidden,
                                                              size_t limit);

    // Fails with std::invalid_argument, naming the world, when a world has no
    // near pictures or any of its background pictures is missing or has no
    // height (a layout over such a world would never end).
    static void CheckWorlds(const char* owner, const std::vector<std::shared_ptr<const SkinItem>>& skins);
    // The same for a plain list of pictures.
    static void CheckPictures(const char* owner, const std::vector<std::shared_ptr<Engine::Sprite>>& sprites);

    // True for a camera height that can be laid out; otherwise writes one error
    // line "[owner] OnCameraPositionChanged : ..." and answers false.
    // With `reported` (a flag the caller keeps), a run of bad heights logs
    // its first one only, until a good height comes again.
    // The height is one on the climb (the scene's origin added), in double precision.
    static bool CheckCameraY(const char* owner, double cameraY, bool* reported = nullptr);
};

} // namespace Vostrel::Skyrung::Game
