/*
 * Sets the sleep time-out on creation and polls the back key on each update; without a current
 * runtime, time-out and quit requests are skipped.
 */
#include "Library/View/CommonScene.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/Runtime.h"

namespace Vostrel::Mossgard::Library::View {

void CommonScene::OnCreate() {
    if (auto* rt = Engine::Runtime::Current()) rt->SetSleepTimeout(NeverSleep);
}

void CommonScene::OnUpdate() {
    if (Engine::Input::BackKeyReleased()) OnBackKey();
}

void CommonScene::Quit() {
    if (auto* rt = Engine::Runtime::Current()) rt->Quit();
}

} // namespace Vostrel::Mossgard::Library::View
