#include "Library/Dialogs/Dialog.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/LayoutRect.h"

namespace Vostrel::Mossgard::Library::Dialogs {

void Dialog::Show(Engine::LayoutRect& parentRect) {
    if (_visible) return;
    Object().SetActive(true);
    // The canvas travels with the camera, so the element takes its place by
    // the layout inside it rather than the world position of a top-level copy.
    if (auto* rect = GetComponent<Engine::LayoutRect>()) rect->AttachTo(parentRect);
    else Object().SetParent(&parentRect.Object(), false);
    _visible = true;
    OnDialogShown.Raise(Object());
}

void Dialog::Hide() {
    if (!_visible) return;
    Object().SetActive(false);
    _visible = false;
    OnDialogHidden.Raise(Object());
    if (auto* scene = GetScene()) scene->Destroy(Object());
    if (auto* rt = Engine::Runtime::Current()) rt->ReleaseUnusedAssets();
}

Dialog& Dialog::AddShownHandler(DialogShownHandler handler) {
    _handlers += OnDialogShown.Add(std::move(handler));
    return *this;
}


Dialog& Dialog::AddHiddenHandler(DialogHiddenHandler handler) {
    _handlers += OnDialogHidden.Add(std::move(handler));
    return *this;
}


} // namespace Vostrel::Mossgard::Library::Dialogs
