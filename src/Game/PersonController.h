#pragma once
// The character standing on the tower: a rigid body that moves only
// vertically, drawn by a living and a crash skeleton. It jumps on request when
// it stands still, decides for every block it touches whether it landed on the
// block's top (the block is stacked) or hit its side (it breaks and the run
// ends), and reports its first jump of a run and its breaking.
#include "Game/Persons/Person.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Game/BoxEdges.h"

#include <string_view>

namespace Engine {
class BoxCollider;
class Collider;
class GameObject;
class Rigidbody;
class SkeletonAnimation;
} // namespace Engine

namespace Vostrel::Skyrung::Game {

class PersonTrigger;

class PersonController : public Engine::Component, public BoxEdges<PersonController> {
public:
    using PersonBrokeHandler = Engine::Event<>::Handler;
    using Person = Game::Persons::Person;

    // Tolerance of the landing test, in world units.
    static constexpr float CollideLimit = 0.05f;
    static constexpr std::string_view IdleAnimName = "game_idle";
    static constexpr std::string_view JumpAnimName = "game_jump";
    static constexpr std::string_view BrokeAnimName = "game_collision_with_platform";
    // The upward impulse of a jump, and the vertical speed below which the character stands still.
    static constexpr float JumpImpulse = 12.0f;
    static constexpr float StillVelocity = 0.00001f;

    PersonController() = default;

    // The designer's set-up: the tap hint, the trigger area, the body box and the two skeletons.
    void SetHelp(Engine::GameObject* help) { _help = help; }
    void SetTrigger(PersonTrigger* trigger) { _trigger = trigger; }
    void SetCollider(Engine::BoxCollider* collider) { _collider = collider; }
    void SetGameAnimation(Engine::SkeletonAnimation* animation) { _gameAnimation = animation; }
    void SetBrokeAnimation(Engine::SkeletonAnimation* animation) { _brokeAnimation = animation; }

    void SetShift(float shift);
    void SetPerson(Person person);
    Person GetPerson() const { return _person; }
    void OnGameStart();
    void ResetController();
    void SetPaused(bool paused) { _paused = paused; }
    bool Paused() const { return _paused; }
    bool Broken() const { return _broken; }
    void TryJump();
    void OnCollide(Engine::Collider& otherCollider);

    Engine::GameObject* Help() const { return _help; }
    Engine::Rigidbody* Body() const { return _rigidbody; }
    Engine::SkeletonAnimation* GameAnimation() const { return _gameAnimation; }
    Engine::SkeletonAnimation* BrokeAnimation() const { return _brokeAnimation; }

    // The edges of the body box (TopOffset, Top, ... Left) come from BoxEdges, as a block's.

    Engine::Event<> OnBroke;
    Engine::Event<> OnFirstJump;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void OnGameAnimationStart(int track, const std::string& animation);

    Engine::GameObject* _help = nullptr;
    PersonTrigger* _trigger = nullptr;
    friend class BoxEdges<PersonController>;
    const Engine::BoxCollider* EdgeBox() const { return _collider; }
    Engine::BoxCollider* _collider = nullptr;
    Engine::SkeletonAnimation* _gameAnimation = nullptr;
    Engine::SkeletonAnimation* _brokeAnimation = nullptr;
    Engine::Rigidbody* _rigidbody = nullptr;
    Engine::Vec3 _initPosition{};
    Engine::Vec3 _initRotation{};
    float _shift = 0;
    Person _person = Person::None;
    bool _paused = false;
    Engine::Vec3 _initBrokeAnimScale{1, 1, 1};
    bool _broken = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Game
