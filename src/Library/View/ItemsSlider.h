#pragma once
// A button that slides a set of elements out of it and back in: each click
// flips between open and closed, and the elements move between the button's
// position and their own over AnimDuration seconds of game time.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"

#include <vector>

namespace Engine {
class Button;
class LayoutRect;
} // namespace Engine

namespace Vostrel::Mossgard::Library::View {

class ItemsSlider : public Engine::Component {
public:
    ItemsSlider(Engine::Button* button = nullptr, std::vector<Engine::LayoutRect*> items = {}, float animDuration = 0.2f)
        : _button(button), _animDuration(animDuration), _items(std::move(items)) {}

    void SetExpanded(bool expanded, bool animated);
    bool Expanded() const { return _expanded; }
    float Progress() const { return _progress; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void OnClicked() { _expanded = !_expanded; }
    void PlaceItems();

    Engine::Button* _button;
    float _animDuration;
    std::vector<Engine::LayoutRect*> _items;
    Engine::Vec2 _initPosition;
    std::vector<Engine::Vec2> _visiblePositions;
    float _progress = 0;
    bool _expanded = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Mossgard::Library::View
