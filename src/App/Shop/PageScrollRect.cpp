/*
 * Forwards scroll events to the registered callback, each time after the engine's own handler has
 * run, so the callback sees the view already updated.
 */
#include "App/Shop/PageScrollRect.h"

#include "Engine/Core/CloneMap.h"
#include "Engine/Ui/LayoutRect.h"

namespace Vostrel::Skyrung::App::Shop {

void PageScrollRect::OnStart() {
    ScrollView::OnStart();
    _connections += OnValueChanged.Add([this](Engine::Vec2) {
        if (Callback) Callback->OnScrollChanged();
    });
}

void PageScrollRect::BeginDrag(const Engine::UiPointerEvent& e) {
    ScrollView::BeginDrag(e);
    if (Callback) Callback->OnScrollBegin();
}

void PageScrollRect::EndDrag(const Engine::UiPointerEvent& e) {
    ScrollView::EndDrag(e);
    if (Callback) Callback->OnScrollEnd();
}

void PageScrollRect::OnLateUpdate() {
    ScrollView::OnLateUpdate();
    if (Callback) Callback->AfterLateUpdate();
}

void PageScrollRect::OnDisable() {
    // Read before the base handler runs, since disabling the view may clear the drag state and the
    // callback would then miss its OnScrollEnd.
    bool dragging = IsDragging();
    ScrollView::OnDisable();
    if (dragging && Callback) Callback->OnScrollEnd();
}

} // namespace Vostrel::Skyrung::App::Shop
