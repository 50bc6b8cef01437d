/*
 * Matches a pool of template copies to an adapter's item count. Setting the adapter, starting and
 * OnItemsChanged all run the same Rebuild, which does nothing until there is an adapter.
 */
#include "Library/View/ListView.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"

#include <stdexcept>

namespace Vostrel::Mossgard::Library::View {

void ListView::OnCreate() {
    if (_itemSample) _itemSample->SetActive(false);
}

void ListView::SetAdapter(IListAdapter* adapter) {
    _adapter = adapter;
    Rebuild();
}

void ListView::Rebuild() {
    if (!_adapter) return;
    if (!_itemSample) throw std::logic_error("[ListView] '" + Object().Name() + "' has no item template");
    Engine::GameObject* parent = _itemSample->Parent();
    Engine::Scene* scene = GetScene();
    int count = _adapter->GetItemsCount();
    // Runs to the larger of the two counts: with 5 copies and 3 items, copies 0 to 2 are filled
    // and 3 and 4 hidden.
    for (size_t index = 0; index < _items.size() || static_cast<int>(index) < count; ++index) {
        if (static_cast<int>(index) < count) {
            if (index >= _items.size()) _items.push_back(&scene->Instantiate(*_itemSample, parent));
            Engine::GameObject& copy = *_items[index];
            copy.SetActive(true);
            _adapter->SetupView(static_cast<int>(index), copy);
        } else {
            _items[index]->SetActive(false);
        }
    }
}

} // namespace Vostrel::Mossgard::Library::View
