/*
 * Instantiates the coin under the parent through the coin's own scene, so it must be in one.
 */
#include "App/Ui/Menus/CoinsPool.h"

#include "Engine/Core/Scene.h"
#include "Engine/Ui/LayoutRect.h"

namespace Vostrel::Skyrung::App::Ui::Menus {

Engine::GameObject* CoinsPool::NewObject() {
    ++_created;
    return &_coin->GetScene()->Instantiate(*_coin, &_parent->Object());
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
