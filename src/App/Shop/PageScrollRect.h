#pragma once
// The engine's scroll view with its four moments passed on to a callback:
// the begin and the end of a drag, every change of the scroll position, and
// the end of the view's own work of each frame. A drag cut short because the
// view was hidden also ends with OnScrollEnd, so the callback never waits for
// an end that will not come.
#include "App/Shop/IScrollCallback.h"
#include "Engine/Core/Event.h"
#include "Engine/Ui/ScrollView.h"

namespace Vostrel::Skyrung::App::Shop {

class PageScrollRect : public Engine::ScrollView {
public:
    using IScrollCallback = Shop::IScrollCallback;

    PageScrollRect() = default;

    // Who is told; none until a scroller registers itself.
    IScrollCallback* Callback = nullptr;

protected:
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDisable() override;
    void BeginDrag(const Engine::UiPointerEvent& e) override;
    void EndDrag(const Engine::UiPointerEvent& e) override;

private:
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Shop
