#pragma once
// A headless runtime with real Box2D and the gameplay scene dressed in plain
// pictures (solid colours and a small character skeleton with the ten skins
// and the three animations), for tests that play the game's rules.
#include "Content/Gameplay/GameplayArt.h"
#include "Content/Gameplay/GameplayObjects.h"
#include "Engine/Core/Runtime.h"

#include <memory>

namespace Engine { class SilentAudioOutput; }
#include <string>

namespace Testing {

class GameplayFixture {
public:
    // The skeleton: one skin per character of the table, and game_idle (1 s,
    // looping in the game), game_jump (0.5 s) and game_collision_with_platform (0.8 s).
    static const char* PlainSkeleton();
    static Vostrel::Skyrung::Content::Gameplay::GameplayArt PlainArt();

    // With sounds, the scene also has the service container with a sound player
    // of one-second clips named as the game's effects, over a silent output.
    explicit GameplayFixture(uint64_t seed = 7, bool sounds = false);
    ~GameplayFixture();

    Engine::Runtime& Runtime() { return *_runtime; }
    // The silent output, with sounds.
    Engine::SilentAudioOutput* Audio() const { return _audio; }
    const Vostrel::Skyrung::Content::Gameplay::GameplayObjects& Objects() const { return _objects; }

    // Frames of 1/60 s; Seconds runs as many as fit in `seconds`.
    void Frames(int count);
    void Seconds(float seconds);
    // Runs frames until `done` holds or `seconds` have passed; true when it held.
    template <class F> bool RunUntil(F&& done, float seconds) {
        int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

private:
    std::unique_ptr<Engine::Runtime> _runtime;
    Engine::SilentAudioOutput* _audio = nullptr;
    Vostrel::Skyrung::Content::Gameplay::GameplayObjects _objects;
};

} // namespace Testing
