#pragma once
// The base of every dialog: shown once under a layout rectangle, then hidden
// for good. Hiding destroys the dialog's object and releases the assets that
// nothing uses any more.
#include "Engine/Core/Component.h"
#include "Engine/Core/Delegate.h"
#include "Engine/Core/Event.h"

namespace Engine {
class GameObject;
class LayoutRect;
} // namespace Engine

namespace Vostrel::Mossgard::Library::Dialogs {

class Dialog : public Engine::Cloneable<Dialog> {
public:
    using DialogShownHandler = Engine::Delegate<void(Engine::GameObject&)>;
    using DialogHiddenHandler = Engine::Delegate<void(Engine::GameObject&)>;

    // Raised after the dialog is shown or hidden, with the dialog's object.
    Engine::Event<Engine::GameObject&> OnDialogShown;
    Engine::Event<Engine::GameObject&> OnDialogHidden;

    Dialog() = default;
    Dialog(const Dialog& other) : Cloneable(other) {}

    bool Visible() const { return _visible; }

    // Shows the dialog's object under `parentRect`, at the place its layout gives
    // it there. Nothing when it is already shown.
    virtual void Show(Engine::LayoutRect& parentRect);
    // Hides and destroys the dialog. Nothing when it is not shown.
    virtual void Hide();

    // A handler on OnDialogShown / OnDialogHidden for the dialog's lifetime.
    Dialog& AddShownHandler(DialogShownHandler handler);
    Dialog& AddHiddenHandler(DialogHiddenHandler handler);

protected:
    // Once before the dialog's first frame; nothing here.
    void OnStart() override {}

private:
    bool _visible = false;
    // The handlers added through the Add...Handler calls: removed with the dialog.
    Engine::Connections _handlers;
};

} // namespace Vostrel::Mossgard::Library::Dialogs
