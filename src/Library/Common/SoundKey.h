#pragma once
// The sound switch on the keyboard: the sound key (M) flips music and sound
// effects together, as the main menu's sound switch does: both go on unless
// both are on now, then both go off. The players store the switch.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

namespace Vostrel::Mossgard::Library::Common {

class MusicPlayer;
class SoundPlayer;

class SoundKey : public Engine::Component {
public:
    SoundKey() = default;

    // Flips the switch now; answers the new state.
    bool Flip();
    // Whether both players are on.
    bool SoundOn() const;

    // Raised after each flip with the new state (a shown switch follows it).
    Engine::Event<bool> OnSwitched;

protected:
    void OnUpdate() override;

private:
    MusicPlayer* Music() const;
    SoundPlayer* Sounds() const;
};

} // namespace Vostrel::Mossgard::Library::Common
