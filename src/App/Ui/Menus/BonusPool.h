#pragma once
// Copies of the game panel's "+N" bonus label, each made as a child of the panel's own
// rectangle; a copy starts hidden, as the label it is made from.
#include "Library/Pool.h"

namespace Engine {
class GameObject;
class LayoutRect;
} // namespace Engine

namespace Vostrel::Skyrung::App::Ui::Menus {

class BonusPool : public Mossgard::Library::Pool<Engine::GameObject> {
public:
    BonusPool(Engine::GameObject* bonus, Engine::LayoutRect* parent) : _bonus(bonus), _parent(parent) {}

    // Copies made so far.
    int Created() const { return _created; }

protected:
    Engine::GameObject* NewObject() override;

private:
    Engine::GameObject* _bonus;
    Engine::LayoutRect* _parent;
    int _created = 0;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
