/*
 * Fills in the dialog's texts and buttons and turns a button click into closing the dialog and
 * raising that button's event. The setters and Add calls return the dialog so that they can be
 * chained, and are meant to run on a copy before it is shown. OnStart then connects the buttons to
 * the click methods. A dialog may lack any of its texts or buttons; the missing part is skipped.
 */
#include "Library/Dialogs/TreeButtonDialog.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Ui/Button.h"

namespace Vostrel::Mossgard::Library::Dialogs {

TreeButtonDialog& TreeButtonDialog::SetTitle(const std::string& textKey) {
    if (_txtTitle) _txtTitle->SetText(textKey);
    return *this;
}

TreeButtonDialog& TreeButtonDialog::SetTitle(const std::string& textKey, View::TextArgs args) {
    if (_txtTitle) _txtTitle->SetText(textKey, std::move(args));
    return *this;
}

TreeButtonDialog& TreeButtonDialog::SetMessage(const std::string& textKey) {
    if (_txtMessage) _txtMessage->SetText(textKey);
    return *this;
}

TreeButtonDialog& TreeButtonDialog::SetMessage(const std::string& textKey, View::TextArgs args) {
    if (_txtMessage) _txtMessage->SetText(textKey, std::move(args));
    return *this;
}

// Switches the button's whole object on or off, so a button that is not enabled disappears rather
// than showing as locked.
void TreeButtonDialog::SetButtonShown(Engine::Button* button, bool shown) {
    if (button) button->Object().SetActive(shown);
}

TreeButtonDialog& TreeButtonDialog::SetPositiveEnabled(bool enabled) {
    SetButtonShown(_positiveButton, enabled);
    return *this;
}

TreeButtonDialog& TreeButtonDialog::SetNeutralEnabled(bool enabled) {
    SetButtonShown(_neutralButton, enabled);
    return *this;
}

TreeButtonDialog& TreeButtonDialog::SetNegativeEnabled(bool enabled) {
    SetButtonShown(_negativeButton, enabled);
    return *this;
}

TreeButtonDialog& TreeButtonDialog::AddPositiveHandler(PositiveHandler handler) {
    // The connection is stored because the handler stays attached only as long as _handlers holds
    // it.
    _handlers += OnPositive.Add(std::move(handler));
    return *this;
}


TreeButtonDialog& TreeButtonDialog::AddNeutralHandler(NeutralHandler handler) {
    _handlers += OnNeutral.Add(std::move(handler));
    return *this;
}


TreeButtonDialog& TreeButtonDialog::AddNegativeHandler(NegativeHandler handler) {
    _handlers += OnNegative.Add(std::move(handler));
    return *this;
}


// Clicks are connected here and not in the constructor, because a copy's pointers lead to the
// template's buttons until RemapReferences has run.
void TreeButtonDialog::OnStart() {
    Dialog::OnStart();
    if (_positiveButton) _connections += _positiveButton->OnClick.Add({this, &TreeButtonDialog::OnPositiveClicked});
    if (_neutralButton) _connections += _neutralButton->OnClick.Add({this, &TreeButtonDialog::OnNeutralClicked});
    if (_negativeButton) _connections += _negativeButton->OnClick.Add({this, &TreeButtonDialog::OnNegativeClicked});
}

// Turns the pointers copied from the template into pointers to the same parts of the copy. A new
// pointer member to a part of the dialog needs its line here, or the copy would change the
// template's part instead of its own.
void TreeButtonDialog::RemapReferences(const Engine::CloneMap& map) {
    map.Remap(_txtTitle);
    map.Remap(_txtMessage);
    map.Remap(_positiveButton);
    map.Remap(_neutralButton);
    map.Remap(_negativeButton);
}

void TreeButtonDialog::OnPositiveClicked() {
    Engine::Log::Info("[CommonDialogController] OnPositiveClicked");
    // Hidden before the event is raised, so a handler that opens another dialog finds this one
    // already closed: the count of open dialogs goes 1, 0, 1 and not 1, 2, 1. The other two click
    // methods keep the same order.
    Hide();
    OnPositive.Raise();
}

void TreeButtonDialog::OnNeutralClicked() {
    Engine::Log::Info("[CommonDialogController] OnNeutralClicked");
    Hide();
    OnNeutral.Raise();
}

void TreeButtonDialog::OnNegativeClicked() {
    Engine::Log::Info("[CommonDialogController] OnNegativeClicked");
    Hide();
    OnNegative.Raise();
}

} // namespace Vostrel::Mossgard::Library::Dialogs
