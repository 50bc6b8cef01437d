#pragma once
// Ready-made templates in a plain default look for DialogsContainer: the
// common dialog, the toast and the progress overlay, sized for the 9.6 x 12.8
// canvas. Each is a detached, hidden object tree; the scene builder keeps it
// (Scene::KeepTemplate) and hands it to the container. Texts are text keys:
// "dialog_yes", "dialog_no", "dialog_ok" on the buttons, "progress_wait" on the overlay.
#include <memory>

namespace Engine { class GameObject; }

namespace Vostrel::Mossgard::Library::Dialogs {

class DialogTemplates {
public:
    DialogTemplates() = delete;

    // A dimmed full-screen backdrop with a panel: title, message, and the
    // negative, neutral and positive buttons from left to right.
    static std::unique_ptr<Engine::GameObject> CommonDialog();
    // A dark rounded bar near the bottom of the screen with one line or two of text.
    static std::unique_ptr<Engine::GameObject> Toast();
    // A dimmed full-screen layer that stops every pointer, with a waiting text.
    static std::unique_ptr<Engine::GameObject> ProgressOverlay();
};

} // namespace Vostrel::Mossgard::Library::Dialogs
