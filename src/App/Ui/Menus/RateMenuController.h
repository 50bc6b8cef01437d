#pragma once
// The rate prompt, shown now and then at the end of a run before the result
// menu: it asks the player to rate the game in the store. Yes (which opens the
// store page) and no silence it for good; closing it, by its close button or
// the back key, lets it come back a few runs later. Its counter lives in the
// store under RatePref: negative once answered, otherwise the checks so far.
#include "App/Ui/Menus/IMenuController.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Delegate.h"
#include "Engine/Core/Event.h"

#include <string>

namespace Engine {
class Button;
class GameObject;
} // namespace Engine

namespace Vostrel::Skyrung::App::Ui::Menus {

class RateMenuController : public Engine::Component, public IMenuController {
public:
    static constexpr const char* RatePref = "ResultMenuController.rate_counter";
    using CloseHandler = Engine::Delegate<void()>;

    struct Widgets {
        Engine::GameObject* view = nullptr;
        Engine::Button* closeButton = nullptr;
        Engine::Button* noButton = nullptr;
        Engine::Button* yesButton = nullptr;
    };

    RateMenuController() = default;

    void SetWidgets(const Widgets& widgets) { _w = widgets; }
    const Widgets& GetWidgets() const { return _w; }
    // The store page the yes button opens.
    void SetStoreUrl(std::string url) { _storeUrl = std::move(url); }

    // Whether the prompt is due now; advances the counter unless answered.
    // Due when the advanced counter n has n mod 5 = 3. A counter at the
    // largest value stays there; a damaged one is reset by the store and
    // counts as not due.
    static bool NeedToShow();
    void SetCloseHandler(CloseHandler closeHandler) { _closeHandler = std::move(closeHandler); }

    void SetVisible(bool visible) override;
    void OnBackKey() override { OnCloseClicked(); }
    void OnCloseClicked();
    void OnNoClicked();
    void OnYesClicked();
    bool Visible() const { return _visible; }

protected:
    void OnStart() override;

private:
    static void SetAnswered();

    Widgets _w;
    std::string _storeUrl;
    CloseHandler _closeHandler;
    bool _visible = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
