/*
 * Copies templates into the scene, fills the copies in and puts them on the canvas. Dialogs are
 * prepared first and then handed to the DialogController, which keeps track of them until they are
 * hidden. The progress overlay and the toast bypass that controller: the container holds one
 * pointer for each and allows one of each at a time. OnCreate has to run before any of them is
 * shown, as it finds the canvas and makes the controller.
 */
#include "Library/Dialogs/DialogsContainer.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/LayoutRect.h"
#include "Library/Dialogs/Toast.h"

#include <stdexcept>

namespace Vostrel::Mossgard::Library::Dialogs {

DialogsContainer* DialogsContainer::In(const Engine::Scene* scene) {
    return scene ? scene->FindComponent<DialogsContainer>() : nullptr;
}

// The canvas is looked up once, here, so it must already be in the scene. A missing one is no
// error yet: the null rectangle is kept, and the first attempt to show something throws.
void DialogsContainer::OnCreate() {
    auto* canvas = GetScene()->FindComponent<Engine::Canvas>();
    _canvasRect = canvas ? canvas->Rect() : nullptr;
    _dialogController = std::make_unique<DialogController>(_canvasRect);
}

Engine::LayoutRect& DialogsContainer::RequireCanvas() const {
    if (!_canvasRect) throw std::logic_error("[DialogsContainer] the scene has no canvas with a layout rectangle");
    return *_canvasRect;
}

bool DialogsContainer::OnBackKey() {
    // Before OnCreate there is no controller, which counts as no open dialog. One key press closes
    // one dialog, so with two open the second press closes the lower one.
    if (!_dialogController || !_dialogController->HasActiveDialog()) return false;
    _dialogController->CloseTopDialog();
    return true;
}

void DialogsContainer::ShowDialog(Engine::GameObject& dialog) {
    if (!_dialogController) throw std::logic_error("[DialogsContainer] is not created yet");
    _dialogController->ShowDialog(dialog);
}

// Gives a fresh copy for the caller to fill in; it is not on the controller's list until
// ShowDialog. The scene holds the copy, so callers get a reference and never delete it.
TreeButtonDialog& DialogsContainer::MakeCommonDialog() {
    if (!_commonDialogTemplate) throw std::logic_error("[DialogsContainer] has no common dialog template");
    auto& copy = GetScene()->Instantiate(*_commonDialogTemplate);
    auto* dialog = copy.GetComponent<TreeButtonDialog>();
    if (!dialog) {
        // The copy is already in the scene, so it is destroyed before the throw or it would stay
        // there unused.
        GetScene()->Destroy(copy);
        throw std::logic_error("[DialogsContainer] the common dialog template carries no TreeButtonDialog");
    }
    return *dialog;
}

TreeButtonDialog& DialogsContainer::ShowTwoButtonsDialog(const std::string& titleKey, const std::string& messageKey,
                                                         TreeButtonDialog::PositiveHandler positiveHandler,
                                                         TreeButtonDialog::NegativeHandler negativeHandler) {
    auto& dialog = MakeCommonDialog();
    // Two buttons are the three of the template with the neutral one hidden. Texts, buttons and
    // handlers are set before ShowDialog, so the dialog appears complete.
    dialog.SetTitle(titleKey).SetMessage(messageKey).SetNeutralEnabled(false);
    dialog.AddPositiveHandler(std::move(positiveHandler)).AddNegativeHandler(std::move(negativeHandler));
    ShowDialog(dialog.Object());
    // The reference is good only while the dialog is open, since hiding destroys its object.
    return dialog;
}

TreeButtonDialog& DialogsContainer::ShowTwoButtonsDialog(const std::string& titleKey, View::TextArgs titleArgs,
                                                         const std::string& messageKey, View::TextArgs messageArgs,
                                                         TreeButtonDialog::PositiveHandler positiveHandler,
                                                         TreeButtonDialog::NegativeHandler negativeHandler) {
    auto& dialog = MakeCommonDialog();
    // Same steps as the overload without arguments; the text arguments were taken by value and are
    // moved on to the texts.
    dialog.SetTitle(titleKey, std::move(titleArgs)).SetMessage(messageKey, std::move(messageArgs)).SetNeutralEnabled(false);
    dialog.AddPositiveHandler(std::move(positiveHandler)).AddNegativeHandler(std::move(negativeHandler));
    ShowDialog(dialog.Object());
    return dialog;
}

TreeButtonDialog& DialogsContainer::ShowOneButtonDialog(const std::string& titleKey, const std::string& messageKey,
                                                        TreeButtonDialog::NeutralHandler handler) {
    auto& dialog = MakeCommonDialog();
    // The neutral button is the single one here, so the other two are hidden and the handler goes
    // to the neutral event.
    dialog.SetTitle(titleKey).SetMessage(messageKey).SetPositiveEnabled(false).SetNegativeEnabled(false);
    dialog.AddNeutralHandler(std::move(handler));
    ShowDialog(dialog.Object());
    return dialog;
}

TreeButtonDialog& DialogsContainer::ShowOneButtonDialog(const std::string& titleKey, View::TextArgs titleArgs,
                                                        const std::string& messageKey, View::TextArgs messageArgs,
                                                        TreeButtonDialog::NeutralHandler handler) {
    auto& dialog = MakeCommonDialog();
    dialog.SetTitle(titleKey, std::move(titleArgs))
        .SetMessage(messageKey, std::move(messageArgs))
        .SetPositiveEnabled(false)
        .SetNegativeEnabled(false);
    dialog.AddNeutralHandler(std::move(handler));
    ShowDialog(dialog.Object());
    return dialog;
}

void DialogsContainer::ShowProgress() {
    // Calls are not counted: two ShowProgress calls make one overlay, and a single HideProgress
    // removes it.
    if (_progressLayout) return;
    if (!_progressLayoutTemplate) throw std::logic_error("[DialogsContainer] has no progress overlay template");
    auto& canvas = RequireCanvas();
    // The copy is made as a child of the canvas object and then switched on, because the template
    // it comes from is hidden.
    _progressLayout = &GetScene()->Instantiate(*_progressLayoutTemplate, &canvas.Object());
    _progressLayout->SetActive(true);
}

void DialogsContainer::HideProgress() {
    if (!_progressLayout) return;
    _progressLayout->SetActive(false);
    GetScene()->Destroy(*_progressLayout);
    // Cleared so that the next ShowProgress makes a new overlay instead of returning early.
    _progressLayout = nullptr;
}

Engine::GameObject* DialogsContainer::CurrentToast() const {
    // The order matters. A toast destroys itself when its time is up, so the raw pointer may
    // outlive it; the expired token shows that without touching the pointer. Only then is the
    // object asked whether it is already marked as destroyed.
    if (!_currentToast || _currentToastToken.expired() || _currentToast->Object().IsDestroyed()) return nullptr;
    return &_currentToast->Object();
}

Toast& DialogsContainer::MakeToast() {
    // Only one toast at a time: the newest wins.
    if (CurrentToast()) _currentToast->Hide();
    // Forgotten before the checks below, so a throw leaves no pointer to the toast just hidden.
    _currentToast = nullptr;
    // A new toast is a copy of the template, on the canvas.
    if (!_toastTemplate) throw std::logic_error("[DialogsContainer] has no toast template");
    // Called only for its exception, so that a missing canvas is reported before a copy is made.
    RequireCanvas();
    auto& copy = GetScene()->Instantiate(*_toastTemplate);
    auto* toast = copy.GetComponent<Toast>();
    if (!toast) {
        GetScene()->Destroy(copy);
        throw std::logic_error("[DialogsContainer] the toast template carries no Toast");
    }
    _currentToast = toast;
    // The token is kept beside the pointer, as CurrentToast relies on the two describing the same
    // toast.
    _currentToastToken = toast->LifeToken();
    return *toast;
}

void DialogsContainer::ShowToast(const std::string& textKey) { MakeToast().Show(RequireCanvas(), textKey); }

void DialogsContainer::ShowToast(const std::string& textKey, View::TextArgs args) {
    MakeToast().Show(RequireCanvas(), textKey, std::move(args));
}

} // namespace Vostrel::Mossgard::Library::Dialogs
