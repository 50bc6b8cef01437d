/*
 * Guards the layout of the backgrounds against input it cannot work with. CheckWorlds and
 * CheckPictures test heights through GoodHeight and throw through Refuse at the first problem, so
 * a bad setup stops early with its owner named. CheckCameraY covers a value that changes during
 * play: it logs and answers false rather than throwing, and leaves it to the caller to skip the
 * placing.
 */
#include "Game/BackgroundSupport.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/StorySkinsSpritesList.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace Vostrel::Skyrung::Game {

namespace {

// A null sprite fails, and so does a height that is zero, negative, infinite or NaN.
bool GoodHeight(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (!sprite) return false;
    float h = sprite->Size().y;
    return std::isfinite(h) && h > 0;
}

[[noreturn]] void Refuse(const char* owner, const std::string& what) {
    throw std::invalid_argument(std::string("[") + owner + "] Setup : " + what);
}

void CheckList(const char* owner, const std::string& world, const char* kind,
               const std::vector<std::shared_ptr<Engine::Sprite>>& sprites) {
    // An empty list passes; the number in the message counts from 0.
    for (size_t i = 0; i < sprites.size(); ++i)
        if (!GoodHeight(sprites[i]))
            Refuse(owner, "the world " + world + " has a " + kind + " picture (number " + std::to_string(i) +
                              ") that is missing or has no height");
}

} // namespace

std::string BackgroundSupport::SkinName(Skin skin) {
    switch (skin) {
    case Skin::Hell: return "Hell";
    case Skin::Mine: return "Mine";
    case Skin::Canalization: return "Canalization";
    case Skin::Forest: return "Forest";
    case Skin::House: return "House";
    case Skin::Sky: return "Sky";
    }
    return std::to_string(static_cast<int32_t>(skin));
}

std::vector<Engine::SpriteRenderer*> BackgroundSupport::FindRenderers(const Engine::GameObject& object,
                                                                      bool includeHidden, size_t limit) {
    auto all = object.GetComponentsInChildren<Engine::SpriteRenderer>(includeHidden);
    // The list is cut at its end, so the first renderers in hierarchy order stay.
    if (all.size() > limit) all.resize(limit);
    return all;
}

void BackgroundSupport::CheckWorlds(const char* owner, const std::vector<std::shared_ptr<const SkinItem>>& skins) {
    if (skins.empty()) Refuse(owner, "no worlds are given");
    for (const auto& skin : skins) {
        // This has to come first, since the lines below read the world through the pointer.
        if (!skin) Refuse(owner, "a world of the list is missing");
        std::string name = SkinName(skin->Skin());
        if (skin->NormalBacks().empty()) Refuse(owner, "the world " + name + " has no near pictures");
        if (skin->StoryCycles() < 1) Refuse(owner, "the world " + name + " repeats its pictures fewer than once");
        CheckList(owner, name, "near", skin->NormalBacks());
        CheckList(owner, name, "far", skin->ParallaxBacks());
        // The far list may be empty and the transition may be null; only a transition that is
        // present needs a good height.
        if (skin->NormalBackTransition() && !GoodHeight(skin->NormalBackTransition()))
            Refuse(owner, "the world " + name + " has a transition picture without height");
    }
}

void BackgroundSupport::CheckPictures(const char* owner, const std::vector<std::shared_ptr<Engine::Sprite>>& sprites) {
    for (size_t i = 0; i < sprites.size(); ++i)
        if (!GoodHeight(sprites[i]))
            Refuse(owner, "picture number " + std::to_string(i) + " is missing or has no height");
}

bool BackgroundSupport::CheckCameraY(const char* owner, double cameraY, bool* reported) {
    // The limit itself still passes, above or below zero, while NaN and infinities fail the first
    // test. A good height also clears the flag, so the run bad, bad, good, bad logs two lines, for
    // the first and the last.
    if (std::isfinite(cameraY) && std::fabs(cameraY) <= static_cast<double>(StorySkinsSpritesList::HeightLimit)) {
        if (reported) *reported = false;
        return true;
    }
    if (reported && *reported) return false;
    if (reported) *reported = true;
    std::ostringstream line;
    line << "[" << owner << "] OnCameraPositionChanged : the camera height " << cameraY
         << " cannot be laid out (not finite, or beyond " << StorySkinsSpritesList::HeightLimit
         << "); nothing is placed";
    Engine::Log::Error(line.str());
    return false;
}

} // namespace Vostrel::Skyrung::Game
