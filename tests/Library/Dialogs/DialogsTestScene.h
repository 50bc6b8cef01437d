/*
 * Sets up the common start of the dialog tests: the dialog, progress and toast templates are
 * handed to the scene first, and the container component is then created with pointers to them.
 */
#pragma once
// A view test scene with a dialogs container built from the default templates.
#include "Library/View/ViewTestScene.h"

#include "Library/Dialogs/DialogTemplates.h"
#include "Library/Dialogs/DialogsContainer.h"

namespace DialogsTesting {

class DialogsTestScene : public ViewTesting::ViewTestScene {
public:
    explicit DialogsTestScene(std::string language = "en") : ViewTestScene(std::move(language)) {
        using namespace Vostrel::Mossgard::Library::Dialogs;
        auto& scene = Scene();
        auto* dialogT = &scene.KeepTemplate(DialogTemplates::CommonDialog());
        auto* progressT = &scene.KeepTemplate(DialogTemplates::ProgressOverlay());
        auto* toastT = &scene.KeepTemplate(DialogTemplates::Toast());
        container = &scene.CreateObject("Dialogs").AddComponent<DialogsContainer>(dialogT, progressT, toastT);
    }
    // Set by the constructor; the component belongs to its scene object, so nothing is freed here.
    Vostrel::Mossgard::Library::Dialogs::DialogsContainer* container = nullptr;
};

} // namespace DialogsTesting
