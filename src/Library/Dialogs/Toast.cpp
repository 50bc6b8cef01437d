#include "Library/Dialogs/Toast.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/LayoutRect.h"

#include <vector>

namespace Vostrel::Mossgard::Library::Dialogs {

void Toast::Show(Engine::LayoutRect& parentRect, const std::string& textKey) {
    if (auto* text = Object().GetComponentInChildren<View::LocalizedText>(true)) text->SetText(textKey);
    else Engine::Log::Error("[Toast] '" + Object().Name() + "' has no LocalizedText for " + textKey);
    Present(parentRect);
}

void Toast::Show(Engine::LayoutRect& parentRect, const std::string& textKey, View::TextArgs objects) {
    if (auto* text = Object().GetComponentInChildren<View::LocalizedText>(true)) text->SetText(textKey, std::move(objects));
    else Engine::Log::Error("[Toast] '" + Object().Name() + "' has no LocalizedText for " + textKey);
    Present(parentRect);
}

void Toast::Present(Engine::LayoutRect& parentRect) {
    // The canvas travels with the camera, so the element takes its place by
    // the layout inside it rather than the world position of a top-level copy.
    if (auto* rect = GetComponent<Engine::LayoutRect>()) rect->AttachTo(parentRect);
    else Object().SetParent(&parentRect.Object(), false);
    Object().SetActive(true);
    MoveClearOfButtons();
    StartRoutine(HideLater());
}

// A toast never covers a button that is on screen: from its own place it
// steps up, and if no place above is free, down, until it overlaps none (a
// locked button counts, since it unlocks while the toast is up). Buttons of
// hidden menus do not count; nor does any place outside the parent's rectangle.
void Toast::MoveClearOfButtons() {
    auto* rect = GetComponent<Engine::LayoutRect>();
    auto* scene = GetScene();
    auto* parent = rect ? rect->ParentRect() : nullptr;
    if (!rect || !scene || !parent) return;
    std::vector<Engine::Rect> buttons;
    for (auto* button : scene->FindComponents<Engine::Button>())
        if (button->IsActiveAndEnabled())
            if (auto* r = button->GetComponent<Engine::LayoutRect>()) buttons.push_back(r->WorldRect());
    auto covers = [&] {
        Engine::Rect mine = rect->WorldRect();
        for (const auto& b : buttons)
            if (mine.Left() < b.Right() && b.Left() < mine.Right() && mine.Bottom() < b.Top() && b.Bottom() < mine.Top())
                return true;
        return false;
    };
    if (!covers()) return;
    const Engine::Rect bounds = parent->WorldRect();
    const Engine::Vec2 home = rect->AnchoredPosition();
    constexpr float Step = 0.05f;
    for (int direction : {1, -1})
        for (int i = 1; i < 400; ++i) {
            rect->SetAnchoredPosition({home.x, home.y + direction * Step * static_cast<float>(i)});
            Engine::Rect mine = rect->WorldRect();
            if (mine.Bottom() < bounds.Bottom() || mine.Top() > bounds.Top()) break;
            if (!covers()) return;
        }
    rect->SetAnchoredPosition(home);
}

Engine::Routine Toast::HideLater() {
    co_await Engine::Wait{DisplaySeconds};
    Hide();
}

void Toast::Hide() {
    Object().SetActive(false);
    if (auto* scene = GetScene()) scene->Destroy(Object());
}

} // namespace Vostrel::Mossgard::Library::Dialogs
