#pragma once
// Builds one copy of a template element per item of an adapter, beside the
// template under the template's parent, and hands each copy to the adapter to
// fill. Copies are never destroyed: when the count falls, the surplus copies
// are hidden, and they are reused when it grows again.
#include "Engine/Core/Component.h"

#include <vector>

namespace Engine { class GameObject; }

namespace Vostrel::Mossgard::Library::View {

class ListView : public Engine::Component {
public:
    class IListAdapter {
    public:
        virtual ~IListAdapter() = default;
        virtual int GetItemsCount() = 0;
        virtual void SetupView(int i, Engine::GameObject& itemObject) = 0;
    };

    explicit ListView(Engine::GameObject* itemSample = nullptr) : _itemSample(itemSample) {}

    void SetAdapter(IListAdapter* adapter);
    void OnItemsChanged() { Rebuild(); }
    // The copies made so far, by index.
    const std::vector<Engine::GameObject*>& Items() const { return _items; }

protected:
    void OnCreate() override;
    void OnStart() override { Rebuild(); }

private:
    void Rebuild();

    Engine::GameObject* _itemSample;
    std::vector<Engine::GameObject*> _items;
    IListAdapter* _adapter = nullptr;
};

} // namespace Vostrel::Mossgard::Library::View
