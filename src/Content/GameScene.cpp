#include "Content/GameScene.h"

#include "Engine/Core/Scene.h"
#include "Library/Common/SceneData.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Common/ThreadHelper.h"

namespace Vostrel::Skyrung::Content {

using namespace Vostrel::Mossgard::Library;

void GameScene::Build(Engine::Scene& scene) {
    auto& container = scene.CreateObject("StaticContainer");
    container.AddComponent<Common::ThreadHelper>();
    container.AddComponent<Common::SceneData>();
    container.AddComponent<Common::StaticContainer>();
}

} // namespace Vostrel::Skyrung::Content
