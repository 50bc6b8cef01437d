#pragma once
// Plays the click sound when the button on its own object is pressed.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

namespace Vostrel::Skyrung::App::Ui {

class SoundButton : public Engine::Cloneable<SoundButton> {
public:
    static constexpr const char* ClickSound = "sound_click";

    SoundButton() = default;
    SoundButton(const SoundButton& other) : Cloneable(other) {}

protected:
    void OnStart() override;

private:
    void OnClicked();

    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Ui
