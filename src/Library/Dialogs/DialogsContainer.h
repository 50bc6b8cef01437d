#pragma once
// The host of dialogs, toasts and the progress overlay, all made from three
// designer-made templates and placed on the scene's canvas. Other parts find
// it as the single DialogsContainer of the scene.
#include "Engine/Core/Component.h"
#include "Library/Dialogs/DialogController.h"
#include "Library/Dialogs/TreeButtonDialog.h"
#include "Library/View/LocalizedText.h"

#include <memory>
#include <string>

namespace Engine {
class Scene;
class GameObject;
class LayoutRect;
} // namespace Engine

namespace Vostrel::Mossgard::Library::Dialogs {

// Named only by pointer and reference here, so a declaration is enough. DialogController needs its
// full header, because the container's implicit destructor deletes it through the unique_ptr.
class Toast;

class DialogsContainer : public Engine::Component {
public:
    // The scene's one dialogs container: every user looks it up here. Null
    // without a scene or when the scene has none.
    static DialogsContainer* In(const Engine::Scene* scene);

    DialogsContainer(Engine::GameObject* commonDialogTemplate = nullptr, Engine::GameObject* progressLayoutTemplate = nullptr,
                     Engine::GameObject* toastTemplate = nullptr)
        : _commonDialogTemplate(commonDialogTemplate), _progressLayoutTemplate(progressLayoutTemplate),
          _toastTemplate(toastTemplate) {}

    // Closes the top dialog and answers true, or answers false when none is open.
    bool OnBackKey();
    void ShowDialog(Engine::GameObject& dialog);

    // The handler types are aliases of one delegate type, so the compiler accepts them in the
    // wrong order: the positive one comes first.
    TreeButtonDialog& ShowTwoButtonsDialog(const std::string& titleKey, const std::string& messageKey,
                                           TreeButtonDialog::PositiveHandler positiveHandler,
                                           TreeButtonDialog::NegativeHandler negativeHandler);
    TreeButtonDialog& ShowTwoButtonsDialog(const std::string& titleKey, View::TextArgs titleArgs,
                                           const std::string& messageKey, View::TextArgs messageArgs,
                                           TreeButtonDialog::PositiveHandler positiveHandler,
                                           TreeButtonDialog::NegativeHandler negativeHandler);
    TreeButtonDialog& ShowOneButtonDialog(const std::string& titleKey, const std::string& messageKey,
                                          TreeButtonDialog::NeutralHandler handler);
    TreeButtonDialog& ShowOneButtonDialog(const std::string& titleKey, View::TextArgs titleArgs,
                                          const std::string& messageKey, View::TextArgs messageArgs,
                                          TreeButtonDialog::NeutralHandler handler);

    void ShowProgress();
    void HideProgress();
    void ShowToast(const std::string& textKey);
    void ShowToast(const std::string& textKey, View::TextArgs args);

    // The container keeps ownership. The pointer is null until a controller exists.
    DialogController* Controller() const { return _dialogController.get(); }
    Engine::GameObject* ProgressLayout() const { return _progressLayout; }
    // The last toast made, while it still exists.
    Engine::GameObject* CurrentToast() const;
    Engine::LayoutRect* CanvasRect() const { return _canvasRect; }

protected:
    void OnCreate() override;

private:
    TreeButtonDialog& MakeCommonDialog();
    Toast& MakeToast();
    Engine::LayoutRect& RequireCanvas() const;

    Engine::GameObject* _commonDialogTemplate;
    Engine::GameObject* _progressLayoutTemplate;
    Engine::GameObject* _toastTemplate;
    Engine::GameObject* _progressLayout = nullptr;
    Toast* _currentToast = nullptr;
    // Goes with _currentToast, which would dangle once Toast::Hide has destroyed the toast's
    // object. Toast::LifeToken gives out such a token; being weak, it does not keep the toast
    // alive, so test it before following the pointer.
    std::weak_ptr<int> _currentToastToken;
    std::unique_ptr<DialogController> _dialogController;
    Engine::LayoutRect* _canvasRect = nullptr;
};

} // namespace Vostrel::Mossgard::Library::Dialogs
