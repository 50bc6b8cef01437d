#include "Library/Dialogs/Toast.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/LayoutRect.h"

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
    StartRoutine(HideLater());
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
