#pragma once
// Copies of the game panel's coin, each made as a child of the panel's own
// rectangle; a copy starts hidden, as the coin it is made from.
#include "Library/Pool.h"

namespace Engine {
class GameObject;
class LayoutRect;
} // namespace Engine

namespace Vostrel::Skyrung::App::Ui::Menus {

class CoinsPool : public Mossgard::Library::Pool<Engine::GameObject> {
public:
    CoinsPool(Engine::GameObject* coin, Engine::LayoutRect* parent) : _coin(coin), _parent(parent) {}

    // Copies made so far.
    int Created() const { return _created; }

protected:
    Engine::GameObject* NewObject() override;

private:
    Engine::GameObject* _coin;
    Engine::LayoutRect* _parent;
    int _created = 0;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
