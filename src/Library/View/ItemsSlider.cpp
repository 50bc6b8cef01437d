/*
 * Slides a set of elements between one shared starting point and the places they were laid out in.
 * OnStart records both, clicks and SetExpanded choose which end is wanted, and OnUpdate moves
 * _progress toward it, from 0 (closed) to 1 (open), before PlaceItems turns it into positions.
 */
#include "Library/View/ItemsSlider.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/LayoutRect.h"

#include <algorithm>

namespace Vostrel::Mossgard::Library::View {

void ItemsSlider::OnStart() {
    auto* rect = _button ? _button->GetComponent<Engine::LayoutRect>() : nullptr;
    if (!rect) {
        Engine::Log::Error("[ItemsSlider] '" + Object().Name() + "' needs a button with a LayoutRect");
        return;
    }
    _initPosition = rect->AnchoredPosition();
    _visiblePositions.clear();
    for (auto* item : _items) {
        _visiblePositions.push_back(item->AnchoredPosition());
        item->SetAnchoredPosition(_initPosition);
    }
    _expanded = false;
    _progress = 0;
    _connections += _button->OnClick.Add({this, &ItemsSlider::OnClicked});
}

void ItemsSlider::OnUpdate() {
    if (_visiblePositions.size() != _items.size()) return;   // not started
    // With the default 0.2 seconds, a frame of 0.05 seconds moves the progress by 0.25. A duration
    // of zero or less finishes in one frame and avoids the division.
    float step = _animDuration > 0 ? Engine::Time::DeltaTime() / _animDuration : 1.0f;
    if (_progress > 0 && !_expanded) _progress -= step;
    else if (_progress < 1 && _expanded) _progress += step;
    _progress = std::clamp(_progress, 0.0f, 1.0f);
    PlaceItems();
}

void ItemsSlider::SetExpanded(bool expanded, bool animated) {
    _expanded = expanded;
    if (!animated) {
        _progress = expanded ? 1.0f : 0.0f;
        PlaceItems();
    }
}

void ItemsSlider::PlaceItems() {
    size_t n = std::min(_items.size(), _visiblePositions.size());
    for (size_t i = 0; i < n; ++i)
        _items[i]->SetAnchoredPosition(Engine::Vec2::Lerp(_initPosition, _visiblePositions[i], _progress));
}

} // namespace Vostrel::Mossgard::Library::View
