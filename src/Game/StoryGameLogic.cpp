#include "Game/StoryGameLogic.h"

#include "Game/Menus/IGamePanelContoller.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Game/AchievsUtils.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/GameSounds.h"
#include "Game/GameStats.h"
#include "Game/Params.h"
#include "Game/PersonController.h"
#include "Game/StackController.h"
#include "Game/StoryData.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/StaticContainer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Vostrel::Skyrung::Game {

using Mossgard::Library::Common::StaticContainer;
using Mossgard::Library::Data::HashedLong;

namespace {

void SendScore(std::string_view leaderboard, int64_t value) {
    if (auto* services = StaticContainer::ServicesHelper()) services->SendScore(std::string(leaderboard), value);
}

// The precise-stack chime rises a step with each multiplier from x2 up to x6.
constexpr int64_t PreciseSteps = 5;

} // namespace

Engine::GameObject* StoryGameLogic::ParticleEffectsPool::NewObject() {
    // The effect object may be a template outside the scene: copies go into the running scene.
    Engine::Scene* scene = _particleObject->GetScene();
    if (!scene) scene = &Engine::Runtime::Current()->GetScene();
    return &scene->Instantiate(*_particleObject);
}

void StoryGameLogic::ParticleEffectsPool::DestroyObject(Engine::GameObject* poolObject) {
    if (auto* scene = poolObject->GetScene()) scene->Destroy(*poolObject);
}

// Every world must have its particle effect: a world without one is refused
// here, before any run, instead of failing at its first precise stack.
StoryGameLogic::StoryGameLogic(std::shared_ptr<const StorySkinsSpritesList> skinSprites)
    : _skinSprites(std::move(skinSprites)) {
    if (!_skinSprites) throw std::invalid_argument("[StoryGameLogic] the story column of worlds is missing");
    for (const auto& skin : _skinSprites->Skins())
        if (!skin || !skin->ParticleEffect())
            throw std::invalid_argument("[StoryGameLogic] the world " +
                                        std::to_string(skin ? static_cast<int32_t>(skin->Skin()) : -1) +
                                        " has no particle effect");
}

void StoryGameLogic::Setup(CameraController* cameraController, StackController* stackController,
                           PersonController* personController) {
    _cameraController = cameraController;
    _stackController = stackController;
    _personController = personController;
}

int64_t StoryGameLogic::OriginFloor(int64_t storyStacks) {
    return storyStacks < OriginFloors ? 0 : storyStacks - storyStacks % OriginFloors;
}

float StoryGameLogic::GetCameraShift() {
    return static_cast<float>(GameStats::GetStoryStacks() - _originFloor) * Params::BlockHeight;
}

void StoryGameLogic::NewEffectsPool(const SkinItem& skin) {
    auto* effect = skin.ParticleEffect();
    _effectsPool = std::make_shared<ParticleEffectsPool>(effect ? &effect->Object() : nullptr);
}

void StoryGameLogic::OnResetGame() {
    int64_t h = GameStats::GetStoryStacks();
    // The scene's origin near the story height, and the character and the floor at the story height above it.
    _originFloor = OriginFloor(h);
    double origin = static_cast<double>(_originFloor) * static_cast<double>(Params::BlockHeight);
    _cameraController->SetOrigin(origin);
    float shift = GetCameraShift();
    _personController->SetShift(shift);
    _stackController->SetFloorShift(shift);
    // The world of that height on the climb, with a fresh effects pool when the world changed.
    auto skin = _skinSprites->GetSkinForCameraY(static_cast<float>(origin + static_cast<double>(shift)));
    if (!_skinItem || _skinItem->Skin() != skin->Skin()) {
        if (_effectsPool) _effectsPool->Clear();
        NewEffectsPool(*skin);
    }
    // The tower and the floor dressed in that world's blocks.
    _skinItem = skin;
    _stackController->ReplaseSkin(*skin);
    // The run's own counts start again; its floors count on from the story height.
    _score = HashedLong("score");
    _hightAccuracyStacks = HashedLong("multiplier");
    _stacks = HashedLong("stacks");
    _stacks.Value = h;
    _coinsEarned = 0;
}

void StoryGameLogic::OnStartNewGame() {
    _cameraController->MoveCamera(GetCameraShift(), 0);
    if (_gameMenu) {
        _gameMenu->SetScore(_score.Value);
        _gameMenu->SetProgress(_stacks.Value);
    }
}

void StoryGameLogic::OnStackUp(Block* block, bool hightAccuracy) {
    // The multiplier grows with each precise stack in a row.
    _hightAccuracyStacks.Value = hightAccuracy ? _hightAccuracyStacks.Value + 1 : 1;
    // The score grows by the multiplier, the floors by one, and the panel shows both.
    _score.Value += _hightAccuracyStacks.Value;
    if (_gameMenu) _gameMenu->SetScore(_score.Value);
    _stacks.Value += 1;
    int64_t s = _stacks.Value;
    if (_gameMenu) _gameMenu->SetProgress(s);
    // Every tenth floor pays a coin; a precise stack shows the bonus.
    if (s % 10 == 0) AppendAndShowCoin();
    // The score and height achievements unlock as soon as they are earned, during the run.
    if (Mossgard::Library::Common::StaticContainer::ServicesHelper())
        AchievsUtils::OnStackUp(_score.Value, s, Persons::Person::None);
    if (hightAccuracy) ShowBonus();
    // A save point keeps the story height and lays a new floor around the block.
    if (StoryData::IsSavePoint(s)) {
        GameStats::SetStoryStacks(s);
        _stackController->SetFloorAroundBlock(*block);
    }
    // A world change, judged by the camera's height before its move to this block.
    auto skin = _skinSprites->GetSkinForCameraY(static_cast<float>(_cameraController->ClimbY()));
    if (skin != _skinItem) {
        _skinItem = skin;
        _stackController->ChangeSkin(*skin);
        if (_effectsPool) _effectsPool->Clear();
        NewEffectsPool(*skin);
    }
    // A precise stack's effect, just above the block's bottom edge and slightly in front of it.
    if (hightAccuracy) {
        Engine::Vec3 p = block->Object().Position();
        _cameraController->StartRoutine(ShowEffect({p.x, p.y + block->BotOffset() * 0.92f, p.z - 0.01f}));
    }
}

void StoryGameLogic::AppendAndShowCoin() {
    GameStats::AppendMoney(1);
    ++_coinsEarned;
    Engine::Vec2 point{_personController->Right(), _personController->Bot() - _cameraController->CurrY()};
    if (_gameMenu) _gameMenu->ShowCoin(point, 1);
    GameSounds::Play("coin", 0.5f);
}

std::string StoryGameLogic::PreciseClip(int64_t multiplier) {
    int64_t step = std::clamp<int64_t>(multiplier - 1, 1, PreciseSteps);
    return "precise_" + std::to_string(step);
}

void StoryGameLogic::ShowBonus() {
    Engine::Vec2 point{_personController->Left(), _personController->Bot() - _cameraController->CurrY()};
    if (_gameMenu) _gameMenu->ShowBonus(point, _hightAccuracyStacks.Value - 1);
    GameSounds::Play(PreciseClip(_hightAccuracyStacks.Value), 0.1f);
}

Engine::Routine StoryGameLogic::ShowEffect(Engine::Vec3 postion) {
    // The pool of this routine's world: after a world change during the wait
    // the effect is not given back to the new world's pool but destroyed.
    std::shared_ptr<ParticleEffectsPool> pool = _effectsPool;
    if (!pool) co_return;
    Engine::GameObject* effect = pool->Obtain();
    if (!effect) co_return;
    effect->SetPosition(postion);
    effect->SetActive(true);
    if (auto* particles = effect->GetComponent<Engine::ParticleSystem>()) {
        particles->Clear();
        particles->Play();
    }
    co_await Engine::Wait(EffectDuration);
    effect->SetActive(false);
    if (pool == _effectsPool) pool->Free(effect);
    else if (auto* scene = effect->GetScene()) scene->Destroy(*effect);
}

void StoryGameLogic::OnPersonBroken() {
    int64_t score = _score.Value;
    int64_t s = _stacks.Value;
    // The records first: whatever fails in the reports after them (no game
    // services, a refused report) never costs the player the run's records.
    GameStats::SetHightcoreIfNeeded(score);
    GameStats::SetHighestStackIfNeeded(s);
    SendScore(Params::RunLeaderboardId, score);
    SendScore(Params::StoryLeaderboardId, s);
    AchievsUtils::OnSkinChange(_skinItem->Skin());
    AchievsUtils::OnStackUp(score, s, _personController->GetPerson());
    AchievsUtils::OnGetCoin(GameStats::GetMoney());
}

} // namespace Vostrel::Skyrung::Game
