#pragma once
// Copies of one of the game panel's flying items (a coin, a "+N" bonus label),
// each made as a child of the panel's own rectangle; a copy starts hidden, as
// the item it is made from.
#include "Library/Pool.h"

namespace Engine {
class GameObject;
class LayoutRect;
} // namespace Engine

namespace Vostrel::Skyrung::App::Ui::Menus {

class PanelCopyPool : public Mossgard::Library::Pool<Engine::GameObject> {
public:
    PanelCopyPool(Engine::GameObject* item, Engine::LayoutRect* parent) : _item(item), _parent(parent) {}

    // Copies made so far.
    int Created() const { return _created; }

protected:
    Engine::GameObject* NewObject() override;

private:
    Engine::GameObject* _item;
    Engine::LayoutRect* _parent;
    int _created = 0;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
