/*
 * Keeps the list of open dialogs by listening to the dialogs' own events instead of editing it
 * directly. Showing a dialog subscribes to it and then shows it, and the shown event appends it;
 * closing hides the last one, and the hidden event takes it out. Either change ends by raising the
 * new count.
 */
#include "Library/Dialogs/DialogController.h"

#include "Engine/Core/GameObject.h"
#include "Library/Dialogs/Dialog.h"

#include <algorithm>
#include <stdexcept>

namespace Vostrel::Mossgard::Library::Dialogs {

DialogController::DialogController(Engine::LayoutRect* containerRect)
    : _containerRect(containerRect) {}

void DialogController::ShowDialog(Engine::GameObject& dialogObject) {
    auto* dialog = dialogObject.GetComponent<Dialog>();
    if (!dialog) throw std::invalid_argument("[DialogController] '" + dialogObject.Name() + "' carries no dialog");
    if (!_containerRect) throw std::logic_error("[DialogController] there is no canvas to show dialogs on");
    // Subscribed before the Show call below, because the shown event raised there is what puts the
    // dialog on the list.
    auto& subscriptions = _subscriptions[&dialogObject];
    subscriptions += dialog->OnDialogShown.Add([this](Engine::GameObject& o) { OnDialogShown(o); });
    subscriptions += dialog->OnDialogHidden.Add([this](Engine::GameObject& o) {
        OnDialogHidden(o);
        _subscriptions.erase(&o);   // a hidden dialog is gone for good
    });
    dialog->Show(*_containerRect);
}

void DialogController::CloseTopDialog() {
    if (_activeDialogs.empty()) return;
    if (auto* dialog = _activeDialogs.back()->GetComponent<Dialog>()) dialog->Hide();
}

void DialogController::OnDialogShown(Engine::GameObject& dialog) {
    _activeDialogs.push_back(&dialog);
    CountChangeHandler.Raise(static_cast<int>(_activeDialogs.size()));
}

void DialogController::OnDialogHidden(Engine::GameObject& dialog) {
    // Searched for, since a dialog below the top can be hidden first: of three open dialogs,
    // hiding the second leaves the first and third and raises 2.
    auto it = std::find(_activeDialogs.begin(), _activeDialogs.end(), &dialog);
    if (it != _activeDialogs.end()) _activeDialogs.erase(it);
    CountChangeHandler.Raise(static_cast<int>(_activeDialogs.size()));
}

} // namespace Vostrel::Mossgard::Library::Dialogs
