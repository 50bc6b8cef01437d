/*
 * Makes a pooled copy by instantiating the item in the item's own scene, under the panel's
 * rectangle.
 */
#include "App/Ui/Menus/PanelCopyPool.h"

#include "Engine/Core/Scene.h"
#include "Engine/Ui/LayoutRect.h"

namespace Vostrel::Skyrung::App::Ui::Menus {

Engine::GameObject* PanelCopyPool::NewObject() {
    ++_created;
    return &_item->GetScene()->Instantiate(*_item, &_parent->Object());
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
