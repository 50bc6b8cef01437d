/*
 * At start it subscribes to the click event of the button beside it, and each click asks the
 * shared sound player for the sound; without a button it logs an error and stays silent.
 */
#include "App/Ui/SoundButton.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Ui/Button.h"
#include "Library/Common/SoundPlayer.h"
#include "Library/Common/StaticContainer.h"

namespace Vostrel::Skyrung::App::Ui {

void SoundButton::OnStart() {
    auto* button = GetComponent<Engine::Button>();
    if (!button) {
        Engine::Log::Error("[SoundButton] '" + Object().Name() + "' has no button");
        return;
    }
    _connections += button->OnClick.Add({this, &SoundButton::OnClicked});
}

void SoundButton::OnClicked() {
    // With no sound player the click passes silently.
    if (auto* player = Mossgard::Library::Common::StaticContainer::SoundPlayer()) player->PlaySound(ClickSound, 1);
}

} // namespace Vostrel::Skyrung::App::Ui
