/*
 * Instantiates the bonus under the parent through the bonus's own scene, so it must be in one.
 */
#include "App/Ui/Menus/BonusPool.h"

#include "Engine/Core/Scene.h"
#include "Engine/Ui/LayoutRect.h"

namespace Vostrel::Skyrung::App::Ui::Menus {

Engine::GameObject* BonusPool::NewObject() {
    ++_created;
    return &_bonus->GetScene()->Instantiate(*_bonus, &_parent->Object());
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
