/*
 * On a press of the sound key, looks up the players afresh, on its own object before the scene,
 * and writes the opposite of their joint state to both, holding no switch state itself.
 */
#include "Library/Common/SoundKey.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Library/Common/MusicPlayer.h"
#include "Library/Common/SoundPlayer.h"

namespace Vostrel::Mossgard::Library::Common {

MusicPlayer* SoundKey::Music() const {
    if (auto* m = GetComponent<MusicPlayer>()) return m;
    return GetScene() ? GetScene()->FindComponent<MusicPlayer>() : nullptr;
}

SoundPlayer* SoundKey::Sounds() const {
    if (auto* s = GetComponent<SoundPlayer>()) return s;
    return GetScene() ? GetScene()->FindComponent<SoundPlayer>() : nullptr;
}

bool SoundKey::SoundOn() const {
    auto* m = Music();
    auto* s = Sounds();
    // A missing player does not hold back the other; with neither the answer is false, so Flip
    // then returns true every time.
    return (!m || m->IsEnabled()) && (!s || s->IsEnabled()) && (m || s);
}

bool SoundKey::Flip() {
    bool on = !SoundOn();
    if (auto* m = Music()) m->SetEnabled(on);
    if (auto* s = Sounds()) s->SetEnabled(on);
    Engine::Log::Info(std::string("[SoundKey] sound : ") + (on ? "True" : "False"));
    // Raised last, so handlers that ask the players find the new state.
    OnSwitched.Raise(on);
    return on;
}

void SoundKey::OnUpdate() {
    if (Engine::Input::KeyPressed(Engine::Key::Sound)) Flip();
}

} // namespace Vostrel::Mossgard::Library::Common
