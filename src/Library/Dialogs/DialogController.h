#pragma once
// Tracks the open dialogs, in the order they were shown (the last is the top
// one), and places every dialog it shows under its container rectangle.
#include "Engine/Core/Delegate.h"
#include "Engine/Core/Event.h"

#include <map>
#include <vector>

namespace Engine {
class GameObject;
class LayoutRect;
} // namespace Engine

namespace Vostrel::Mossgard::Library::Dialogs {

class DialogController {
public:
    using ActiveDialogsCountChangeHandler = Engine::Delegate<void(int)>;
    // Raised with the new number of open dialogs after every change.
    Engine::Event<int> CountChangeHandler;

    explicit DialogController(Engine::LayoutRect* containerRect);
    DialogController(const DialogController&) = delete;
    DialogController& operator=(const DialogController&) = delete;

    // The object must carry a Dialog; std::invalid_argument otherwise.
    void ShowDialog(Engine::GameObject& dialog);
    bool HasActiveDialog() const { return !_activeDialogs.empty(); }
    // Hides the top dialog; the caller checks HasActiveDialog first.
    void CloseTopDialog();
    void OnDialogShown(Engine::GameObject& dialog);
    void OnDialogHidden(Engine::GameObject& dialog);

    const std::vector<Engine::GameObject*>& ActiveDialogs() const { return _activeDialogs; }

private:
    std::vector<Engine::GameObject*> _activeDialogs;
    Engine::LayoutRect* _containerRect;
    // This controller's handlers on each dialog it showed, until the dialog is
    // hidden; they go with the controller, so a dialog never reaches a gone one.
    std::map<Engine::GameObject*, Engine::Connections> _subscriptions;
};

} // namespace Vostrel::Mossgard::Library::Dialogs
