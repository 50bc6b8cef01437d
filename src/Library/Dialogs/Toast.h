#pragma once
// A short localised message that hides itself after DisplaySeconds of game
// time (so it waits while the game is paused). Its text goes to the first
// LocalizedText on the toast's object or its children. It takes its place
// clear of every button on screen.
#include "Engine/Core/Component.h"
#include "Engine/Core/Routine.h"
#include "Library/View/LocalizedText.h"

#include <memory>
#include <string>

namespace Engine { class LayoutRect; }

namespace Vostrel::Mossgard::Library::Dialogs {

class Toast : public Engine::Cloneable<Toast> {
public:
    static constexpr float DisplaySeconds = 2.5f;

    Toast() = default;
    Toast(const Toast& other) : Cloneable(other) {}

    void Show(Engine::LayoutRect& parentRect, const std::string& textKey);
    void Show(Engine::LayoutRect& parentRect, const std::string& textKey, View::TextArgs objects);
    // Hides and destroys the toast.
    void Hide();

    // Lives exactly as long as this toast.
    std::weak_ptr<int> LifeToken() const { return _lifeToken; }

private:
    void Present(Engine::LayoutRect& parentRect);
    void MoveClearOfButtons();
    Engine::Routine HideLater();

    std::shared_ptr<int> _lifeToken = std::make_shared<int>(0);
};

} // namespace Vostrel::Mossgard::Library::Dialogs
