#pragma once
// The rules of the story climb. Every run's tower stands on the story height
// reached so far; the logic keeps the run's score, multiplier and floors,
// shows them on the panel, pays a coin every tenth floor and a bonus with a
// particle effect for each high-accuracy stack, stores the story height at
// save points, moves the blocks to the next world when the camera enters it,
// and reports the run when the character breaks.
//
// Each reset puts the scene's origin (the camera's) at the story height
// rounded down to a whole step of OriginFloors floors, so that the run's
// tower, character and camera stand within a step of the scene's 0 at any
// story height; the worlds are chosen by the height on the climb.
#include "Engine/Core/Math.h"
#include "Engine/Core/Routine.h"
#include "Game/GameController.h"
#include "Game/StorySkinsSpritesList.h"
#include "Library/Data/HashedLong.h"
#include "Library/Pool.h"

#include <memory>
#include <string>

namespace Engine { class GameObject; }

namespace Vostrel::Skyrung::Game {

class StoryGameLogic : public GameController::IGameLogic {
public:
    // Seconds a particle effect is shown.
    static constexpr float EffectDuration = 1.5f;

    // Copies of one world's particle effect object, reused across stacks.
    class ParticleEffectsPool : public Mossgard::Library::Pool<Engine::GameObject> {
    public:
        explicit ParticleEffectsPool(Engine::GameObject* particleObject) : _particleObject(particleObject) {}

    protected:
        Engine::GameObject* NewObject() override;
        void DestroyObject(Engine::GameObject* poolObject) override;

    private:
        Engine::GameObject* _particleObject;
    };

    // The step of the scene's origin, in floors: below it the origin stays at 0.
    static constexpr int64_t OriginFloors = 1000;
    // The floor the origin is put at for a story height: the story height
    // rounded down to a whole step (0 for a height below one step).
    static int64_t OriginFloor(int64_t storyStacks);

    explicit StoryGameLogic(std::shared_ptr<const StorySkinsSpritesList> skinSprites);

    void Setup(CameraController* cameraController, StackController* stackController,
               PersonController* personController) override;
    void SetGameMenu(Game::Menus::IGamePanelContoller* gameMenu) override { _gameMenu = gameMenu; }
    void OnStartNewGame() override;
    void OnResetGame() override;
    void OnStackUp(Block* block, bool hightAccuracy) override;
    void OnPersonBroken() override;
    int64_t GetScore() override { return _score.Value; }
    int64_t GetProgress() override { return _stacks.Value; }
    int64_t GetCoinsEarned() override { return _coinsEarned; }
    // The story height in the scene's units, measured from the origin of the last reset.
    float GetCameraShift() override;

    // The clip of a precise stack that brings the multiplier to `multiplier`: higher with it, capped.
    static std::string PreciseClip(int64_t multiplier);

    void AppendAndShowCoin();
    void ShowBonus();
    Engine::Routine ShowEffect(Engine::Vec3 postion);

    // For those who watch: the run's multiplier, the world, the effects pool.
    int64_t Multiplier() const { return _hightAccuracyStacks.Value; }
    const SkinItem* CurrentSkin() const { return _skinItem.get(); }
    ParticleEffectsPool* EffectsPool() const { return _effectsPool.get(); }

private:
    void NewEffectsPool(const SkinItem& skin);

    CameraController* _cameraController = nullptr;
    StackController* _stackController = nullptr;
    PersonController* _personController = nullptr;
    Game::Menus::IGamePanelContoller* _gameMenu = nullptr;
    Mossgard::Library::Data::HashedLong _score{"score"};
    Mossgard::Library::Data::HashedLong _stacks{"stacks"};
    Mossgard::Library::Data::HashedLong _hightAccuracyStacks{"multiplier"};
    int64_t _coinsEarned = 0;
    int64_t _originFloor = 0;
    std::shared_ptr<const StorySkinsSpritesList> _skinSprites;
    std::shared_ptr<const SkinItem> _skinItem;
    // Shared with the effect routines, so that one outliving a world change still reaches its own pool.
    std::shared_ptr<ParticleEffectsPool> _effectsPool;
};

} // namespace Vostrel::Skyrung::Game
