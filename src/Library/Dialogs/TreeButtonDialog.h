/*
 * Extends Dialog with pointers to its parts and an event for each button. A template is built with
 * the pointers and then cloned: the copy constructor takes them over, RemapReferences points them
 * at the copy's own parts, and OnStart connects the clicks. Showing, hiding and the visible state
 * come from Dialog, so a DialogController can handle it without knowing about the buttons.
 */
#pragma once
// The common dialog: a localised title and message and up to three buttons
// (positive, neutral, negative). A button click writes its log line, closes
// the dialog and then calls that button's handlers.
#include "Library/Dialogs/Dialog.h"
#include "Library/View/LocalizedText.h"

namespace Engine { class Button; }

namespace Vostrel::Mossgard::Library::Dialogs {

class TreeButtonDialog : public Engine::Cloneable<TreeButtonDialog, Dialog> {
public:
    using PositiveHandler = Engine::Delegate<void()>;
    using NeutralHandler = Engine::Delegate<void()>;
    using NegativeHandler = Engine::Delegate<void()>;

    // Raised after the dialog has been hidden, so handlers should not count on it still being
    // open.
    Engine::Event<> OnPositive;
    Engine::Event<> OnNeutral;
    Engine::Event<> OnNegative;

    // Any part may be left null; the setters and OnStart then pass over it.
    TreeButtonDialog(View::LocalizedText* title = nullptr, View::LocalizedText* message = nullptr,
                     Engine::Button* positive = nullptr, Engine::Button* neutral = nullptr,
                     Engine::Button* negative = nullptr)
        : _txtTitle(title), _txtMessage(message), _positiveButton(positive), _neutralButton(neutral),
          _negativeButton(negative) {}
    // Copies the pointers alone. Events, handlers and click connections start empty in the copy,
    // so nothing attached to a template is called by the dialogs made from it.
    TreeButtonDialog(const TreeButtonDialog& other)
        : Cloneable(other), _txtTitle(other._txtTitle), _txtMessage(other._txtMessage),
          _positiveButton(other._positiveButton), _neutralButton(other._neutralButton),
          _negativeButton(other._negativeButton) {}

    TreeButtonDialog& SetTitle(const std::string& textKey);
    TreeButtonDialog& SetTitle(const std::string& textKey, View::TextArgs args);
    TreeButtonDialog& SetMessage(const std::string& textKey);
    TreeButtonDialog& SetMessage(const std::string& textKey, View::TextArgs args);
    // Enabled means shown here: false hides the button's object. The button's handlers stay
    // attached and work again once it is shown.
    TreeButtonDialog& SetPositiveEnabled(bool enabled);
    TreeButtonDialog& SetNeutralEnabled(bool enabled);
    TreeButtonDialog& SetNegativeEnabled(bool enabled);
    // A handler on OnPositive / OnNeutral / OnNegative for the dialog's lifetime.
    TreeButtonDialog& AddPositiveHandler(PositiveHandler handler);
    TreeButtonDialog& AddNeutralHandler(NeutralHandler handler);
    TreeButtonDialog& AddNegativeHandler(NegativeHandler handler);

    // These return null for a part the dialog was built without.
    View::LocalizedText* Title() const { return _txtTitle; }
    View::LocalizedText* Message() const { return _txtMessage; }
    Engine::Button* PositiveButton() const { return _positiveButton; }
    Engine::Button* NeutralButton() const { return _neutralButton; }
    Engine::Button* NegativeButton() const { return _negativeButton; }

protected:
    void OnStart() override;
    // Has to run on a copy before its texts are set or its buttons connected.
    void RemapReferences(const Engine::CloneMap& map) override;

private:
    void OnPositiveClicked();
    void OnNeutralClicked();
    void OnNegativeClicked();
    static void SetButtonShown(Engine::Button* button, bool shown);

    // Plain pointers to parts of the dialog's object tree, not owned here; each is listed in both
    // the copy constructor and RemapReferences.
    View::LocalizedText* _txtTitle;
    View::LocalizedText* _txtMessage;
    Engine::Button* _positiveButton;
    Engine::Button* _neutralButton;
    Engine::Button* _negativeButton;
    // The click connections made in OnStart, kept apart from the handlers that callers add.
    Engine::Connections _connections;
    // The handlers added through the Add...Handler calls: removed with the dialog.
    Engine::Connections _handlers;
};

} // namespace Vostrel::Mossgard::Library::Dialogs
