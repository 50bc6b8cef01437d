#pragma once
// What a player sees and hears around a run's events, beside the rules: it
// watches the run (the character, the stack, the camera, the logic's figures)
// and never changes it.
// - The break: the character bursts into a splash of its own colour and the
//   camera shakes for a moment (unless the player turned shaking off).
// - The combo: a chip "×N" beside the score while the multiplier is above 1,
//   popping when it rises and fading out when it falls back to 1.
// - The first runs teach: "Tap to jump!" under the hand; until the first
//   precise stack ever, a tip after the first landings of a run, and
//   "Perfect!" over the character at that stack. What has been taught is kept
//   in the preferences, so later runs show only the hand.
// - Notices: "Height saved: N" rising from a save point's new floor, and a
//   world's name under the panels when the camera enters it.
// Every widget is made once; nothing is allocated while the run goes on but
// the texts of labels whose figure changed.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {
class Camera;
class GameObject;
class ParticleSystem;
class Scene;
class Sprite;
class TextLabel;
} // namespace Engine
namespace Vostrel::Skyrung::Game {
class CameraController;
class GameController;
class PersonController;
class StoryGameLogic;
} // namespace Vostrel::Skyrung::Game
namespace Vostrel::Skyrung::App::Ui { class ScalePop; }
namespace Vostrel::Skyrung::App::Ui::Menus { class GameMenuController; }
namespace Vostrel::Skyrung::Content::Gameplay { struct GameplayObjects; }
namespace Vostrel::Skyrung::Content::Menus { struct MenusObjects; }

namespace Vostrel::Skyrung::Content::Feel {

class RunFeel : public Engine::Cloneable<RunFeel> {
public:
    // The preferences that remember what the first runs taught.
    static constexpr const char* TaughtJumpPref = "Teach_jump_done";
    static constexpr const char* TaughtPrecisePref = "Teach_precise_done";
    // The picture of one drop of the splash (white: the character's colour tints it).
    static constexpr const char* SplashDrop = "Characters/Common/splash_drop.svg";
    // The music: each world's own track, cross-faded when the camera enters it.
    static constexpr float MusicVolume = 0.2f;
    static constexpr float MusicFadeSeconds = 1.5f;
    // Timings, in seconds of the run.
    static constexpr float ShakeSeconds = 0.3f;
    static constexpr float ShakePixels = 6.0f;
    static constexpr float ChipFadeSeconds = 0.4f;
    static constexpr float TipSeconds = 4.0f;
    static constexpr float PerfectSeconds = 1.2f;
    static constexpr float SavedSeconds = 1.8f;
    static constexpr float WorldSeconds = 2.0f;
    // The landings of a run after which the precise-stack tip shows.
    static constexpr int64_t TipAfterLandings = 2;

    struct Widgets {
        Engine::GameObject* chip = nullptr;        // panel.multiplier, with its label
        Engine::TextLabel* chipText = nullptr;
        App::Ui::ScalePop* chipPop = nullptr;
        Engine::GameObject* chipGhost = nullptr;   // the fading copy once the combo is over
        Engine::TextLabel* chipGhostText = nullptr;
        Engine::TextLabel* hint = nullptr;         // panel.hint
        Engine::TextLabel* perfect = nullptr;      // "Perfect!"
        App::Ui::ScalePop* perfectPop = nullptr;
        Engine::TextLabel* saved = nullptr;        // panel.notice: the height saved
        Engine::TextLabel* world = nullptr;        // panel.notice: the world's name
        Engine::ParticleSystem* splash = nullptr;
    };

    RunFeel() = default;
    RunFeel(const RunFeel& other) : Cloneable(other) {}

    // Builds the widgets on the game panel and the splash in the playfield,
    // and the watcher on an object of its own.
    static RunFeel& Build(Engine::Scene& scene, const Gameplay::GameplayObjects& gameplay,
                          const Menus::MenusObjects& menus, std::shared_ptr<Engine::Sprite> splashSprite);

    const Widgets& GetWidgets() const { return _w; }
    bool Shaking() const { return _shakeTime >= 0; }
    // The splash's colour for a character (the value of App::Game::Persons::Person).
    static Engine::Color SplashColor(int32_t person);
    // The text key of a world's name (Game::Skin's value).
    static std::string WorldNameKey(int32_t skin);
    // The music of a world (Game::Skin's value), in assets/Audio/music.json.
    static std::string WorldMusic(int32_t skin);

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    void OnBroke();
    void Hide();
    void UpdateChip(int64_t multiplier, float dt);
    void UpdateTeaching(bool precise, int64_t landings, float dt);
    void UpdateNotices(float dt);
    void Place(Engine::TextLabel* label, Engine::Vec2 world);
    Game::StoryGameLogic* Logic() const;
    std::string Text(const std::string& key) const;

    Widgets _w;
    Engine::Camera* _view = nullptr;
    Game::CameraController* _camera = nullptr;
    Game::PersonController* _person = nullptr;
    Game::GameController* _game = nullptr;
    App::Ui::Menus::GameMenuController* _panel = nullptr;
    Engine::GameObject* _canvas = nullptr;
    Engine::Connections _connections;

    bool _running = false;
    int64_t _multiplier = 0;
    int64_t _progress = 0;
    int64_t _runStart = 0;
    int64_t _storyStacks = 0;
    int32_t _skin = -1;
    int32_t _musicSkin = -1;
    float _ghostTime = -1;
    float _tipTime = -1;
    float _perfectTime = -1;
    float _savedTime = -1;
    Engine::Vec2 _savedAt{};
    float _worldTime = -1;
    float _shakeTime = -1;
    Engine::Vec3 _cameraRest{};
    bool _taughtJump = false;
    bool _taughtPrecise = false;
    bool _tipShown = false;
};

} // namespace Vostrel::Skyrung::Content::Feel
