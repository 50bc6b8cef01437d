/*
 * Turns each contact with a block into a landing or a break. TryJump pushes the body up and queues
 * the animations; contacts come back through the trigger to OnCollide, which stops the block and,
 * on a side hit, also freezes the body, swaps the skeletons and raises OnBroke. ResetController
 * undoes the break. The help object doubles as the first-jump flag: OnGameStart shows it, and the
 * jump that hides it raises OnFirstJump.
 */
#include "Game/PersonController.h"

#include "Game/Persons/PersonItemsContainer.h"
#include "Engine/Animation/SkeletonAnimation.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Game/Block.h"
#include "Game/GameSounds.h"
#include "Game/PersonTrigger.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Vostrel::Skyrung::Game {

using Game::Persons::PersonItemsContainer;

namespace {
const std::string IdleAnim(PersonController::IdleAnimName);
const std::string JumpAnim(PersonController::JumpAnimName);
const std::string BrokeAnim(PersonController::BrokeAnimName);
constexpr float IdleSpeed = 1.0f;
constexpr float JumpSpeed = 1.4f;
constexpr float BrokeSpeed = 1.5f;
constexpr float DefaultMix = 0.05f;
// The idle loop starts this long before the jump animation ends.
constexpr float IdleLead = 0.1f;
} // namespace

void PersonController::OnCreate() {
    _rigidbody = GetComponent<Engine::Rigidbody>();
    _connections += _trigger->OnCollide.Add({this, &PersonController::OnCollide});
    // SetShift and ResetController both count from this position, so repeated calls do not add up.
    _initPosition = Object().Position();
    _initRotation = {0, 0, Object().Rotation()};
    _initBrokeAnimScale = _brokeAnimation->Object().LocalScale();
}

void PersonController::OnStart() {
    _connections += _gameAnimation->OnAnimationStart.Add({this, &PersonController::OnGameAnimationStart});
    _brokeAnimation->SetTimeScale(BrokeSpeed);
}

void PersonController::OnGameAnimationStart(int /*track*/, const std::string& animation) {
    // The speed changes when an animation starts, not when it is requested, so the idle loop
    // queued behind a jump does not slow the jump.
    if (animation == IdleAnim) _gameAnimation->SetTimeScale(IdleSpeed);
    else if (animation == JumpAnim) _gameAnimation->SetTimeScale(JumpSpeed);
}

void PersonController::SetShift(float shift) {
    _shift = shift;
    Object().SetPosition(_initPosition + Engine::Vec3(0, shift, 0));
    if (_rigidbody) _rigidbody->SetPosition(Object().Position().XY());
}

void PersonController::SetPerson(Person person) {
    // Looked up before any change, so an unknown value leaves the present character as it was.
    const auto* item = PersonItemsContainer::Get(person);
    if (!item)
        throw std::invalid_argument("[PersonController] SetPerson : no character for the value " +
                                    std::to_string(static_cast<int32_t>(person)));
    _person = person;
    _gameAnimation->SetSkin(item->AnimSkinName());
    _gameAnimation->SetToSetupPose();
    _gameAnimation->SetAnimation(0, IdleAnim, true);
    _brokeAnimation->SetSkin(item->AnimSkinName());
    _brokeAnimation->SetToSetupPose();
}

void PersonController::OnGameStart() { _help->SetActive(true); }

void PersonController::ResetController() {
    // A break leaves the body fully frozen. The constraints are lifted for the move back, and then
    // only the sideways and turning locks return.
    _rigidbody->SetConstraints(Engine::Freeze::None);
    _rigidbody->SetVelocity({0, 0});
    Object().SetPosition(_initPosition + Engine::Vec3(0, _shift, 0));
    Object().SetLocalRotation(_initRotation.z);
    _rigidbody->SetPosition(Object().Position().XY());
    _rigidbody->SetConstraints(Engine::Freeze::PositionX | Engine::Freeze::Rotation);
    _gameAnimation->Object().SetActive(true);
    _gameAnimation->SetDefaultMix(DefaultMix);
    _gameAnimation->SetAnimation(0, IdleAnim, true);
    _brokeAnimation->Object().SetActive(false);
    _broken = false;
}

void PersonController::TryJump() {
    if (!(std::fabs(_rigidbody->Velocity().y) < StillVelocity)) return;
    _rigidbody->AddImpulse({0, JumpImpulse});
    _gameAnimation->SetAnimation(0, JumpAnim, false);
    float jumpLength = _gameAnimation->Data() ? _gameAnimation->Data()->AnimationDuration(JumpAnim) : 0;
    // A jump animation of 0.8 seconds gives the idle loop a delay of 0.7.
    _gameAnimation->AddAnimation(0, IdleAnim, true, jumpLength - IdleLead);
    if (_help->ActiveSelf()) {
        _help->SetActive(false);
        OnFirstJump.Raise();
    }
    GameSounds::Play("jump", 0.05f);
}

void PersonController::OnCollide(Engine::Collider& otherCollider) {
    auto* block = otherCollider.Object().GetComponent<Block>();
    if (!block) return;
    // With the character's bottom at 3.50, a block top at 3.53 is a landing and one at 3.60 a side
    // hit.
    if (block->Top() <= Bot() + CollideLimit) {
        GameSounds::Play("landing", 1);
        block->Stop(true);
        return;
    }
    // Further side hits are ignored until ResetController, so OnBroke is raised once per break.
    if (_broken) return;
    _broken = true;
    _rigidbody->SetConstraints(Engine::Freeze::All);
    _gameAnimation->Object().SetActive(false);
    // The edge nearer to x = 0 picks the side: Left -0.5 and Right 1.7 give 1, Left -1.7 and Right
    // 0.5 give -1. The sign multiplies the initial scale, so an earlier mirroring does not carry
    // over.
    float side = std::fabs(block->Left()) < std::fabs(block->Right()) ? 1.0f : -1.0f;
    _brokeAnimation->Object().SetLocalScale(
        {_initBrokeAnimScale.x * side, _initBrokeAnimScale.y, _initBrokeAnimScale.z});
    _brokeAnimation->Object().SetActive(true);
    _brokeAnimation->ClearTracks();
    _brokeAnimation->SetAnimation(0, BrokeAnim, false);
    block->Stop(false);
    GameSounds::Play("crash", 1);
    // Raised last, so listeners find the block stopped and Broken() already true.
    OnBroke.Raise();
}

} // namespace Vostrel::Skyrung::Game
