#include "Library/Common/SceneData.h"

#include "Engine/Core/Scene.h"

namespace Vostrel::Mossgard::Library::Common {

void SceneData::OnEnable() {
    _activeBundle = std::make_unique<Bundle>();
    _nextBundle = std::make_unique<Bundle>();
    _subscribed = GetScene();
    if (_subscribed) _subscribed->SceneLoaded.Add({this, &SceneData::OnLevelFinishedLoading});
}

void SceneData::OnDisable() {
    if (_subscribed) _subscribed->SceneLoaded.Remove({this, &SceneData::OnLevelFinishedLoading});
    _subscribed = nullptr;
}

void SceneData::OnLevelFinishedLoading(Engine::Scene& /*scene*/) {
    _activeBundle = std::move(_nextBundle);
    _nextBundle = std::make_unique<Bundle>();
}

} // namespace Vostrel::Mossgard::Library::Common
