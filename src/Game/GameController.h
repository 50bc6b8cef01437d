#pragma once
// Drives one run: wires the stack, the character and the camera together,
// passes a stacked block and the character's break to the installed game
// logic, and starts, pauses and stops the run for the application and menus.
#include "Game/Persons/Person.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <cstdint>

namespace Vostrel::Skyrung::Game::Menus {
class IGameMenus;
class IGamePanelContoller;
} // namespace Vostrel::Skyrung::Game::Menus

namespace Vostrel::Skyrung::Game {

class Block;
class CameraController;
class PersonController;
class StackController;

class GameController : public Engine::Component {
public:
    // The rules of a game mode, as the controller reaches them.
    class IGameLogic {
    public:
        virtual ~IGameLogic() = default;
        // Called once, before any other operation.
        virtual void Setup(CameraController* cameraController, StackController* stackController,
                           PersonController* personController) = 0;
        // The in-game panel of the run that is about to start.
        virtual void SetGameMenu(Game::Menus::IGamePanelContoller* gameMenu) = 0;
        virtual void OnStartNewGame() = 0;
        // The run goes back to its initial state, before the components are reset.
        virtual void OnResetGame() = 0;
        virtual void OnStackUp(Block* block, bool hightAccuracy) = 0;
        virtual void OnPersonBroken() = 0;
        virtual int64_t GetScore() = 0;
        virtual int64_t GetProgress() = 0;
        // The coins the current (or last) run has earned.
        virtual int64_t GetCoinsEarned() { return 0; }
        // The height, in world units, at which the run's tower begins.
        virtual float GetCameraShift() = 0;
    };

    GameController() = default;

    // The designer's references.
    void SetComponents(CameraController* camera, StackController* stack, PersonController* person);

    // Installs the logic (set up with the three components) and resets the run.
    void SetGameLogic(IGameLogic* gameLogic);
    IGameLogic* GameLogic() const { return _gameLogic; }
    void ResetGame();
    void StartNewGame();
    void SetPerson(Game::Persons::Person person);
    void StopGame();
    void SetPaused(bool paused);
    bool Paused() const { return _paused; }

    void OnStackUp(Block* block, bool hightAccuracy);
    void OnPersonBroken();
    void OnPersonFirstJump();

    // The speed of the camera following the tower, in world units per second.
    static constexpr float CameraSpeed = 8.0f;

protected:
    void OnStart() override;

private:
    Menus::IGameMenus* GameMenus() const;

    CameraController* _cameraController = nullptr;
    StackController* _stackController = nullptr;
    PersonController* _personController = nullptr;
    bool _paused = false;
    IGameLogic* _gameLogic = nullptr;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Game
