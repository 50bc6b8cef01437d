#include "Game/PersonTouch.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Game/CameraController.h"
#include "Game/PersonController.h"

namespace Vostrel::Skyrung::Game {

void PersonTouch::OnCreate() {
    _connections += _cameraController->OnPositionChanged.Add({this, &PersonTouch::OnCameraPositionChanged});
    _initPosition = Object().Position();
    _currPosition = _initPosition;
}

void PersonTouch::OnStart() { _personController = _givenPerson; }

// A press that comes before the first frame has found the character (a tap
// while the window opens) is ignored: there is no character to jump yet.
void PersonTouch::OnPointerDown(const Engine::PointerEvent& /*e*/) {
    if (_personController) _personController->TryJump();
}

void PersonTouch::OnCameraPositionChanged(float cameraY) {
    _currPosition.y = cameraY;
    Object().SetPosition(_currPosition);
}

bool PersonTouch::HitTest(Engine::Vec2 world) const {
    Engine::Vec3 p = Object().Position();
    Engine::Rect area{p.x - _size.x / 2, p.y - _size.y / 2, _size.x, _size.y};
    return area.Contains(world);
}

float PersonTouch::PointerDepth() const { return Object().Position().z; }

} // namespace Vostrel::Skyrung::Game
