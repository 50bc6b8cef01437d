/*
 * Rotates the bundles at each scene load while enabled; enabling starts with two empty ones.
 */
#include "Library/Common/SceneData.h"

#include "Engine/Core/Scene.h"

namespace Vostrel::Mossgard::Library::Common {

void SceneData::OnEnable() {
    _activeBundle = std::make_unique<Bundle>();
    _nextBundle = std::make_unique<Bundle>();
    if (auto* scene = GetScene()) _sceneLoaded = scene->SceneLoaded.Add({this, &SceneData::OnLevelFinishedLoading});
}

void SceneData::OnDisable() { _sceneLoaded.Disconnect(); }

void SceneData::OnLevelFinishedLoading(Engine::Scene& /*scene*/) {
    // Destroys the previous active bundle and leaves _nextBundle null until the next line refills
    // it.
    _activeBundle = std::move(_nextBundle);
    _nextBundle = std::make_unique<Bundle>();
}

} // namespace Vostrel::Mossgard::Library::Common
