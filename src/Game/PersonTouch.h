#pragma once
// The touch area of the playfield: any press on it asks the character to jump.
// It follows the camera's height so that it always covers the view.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Input/PointerTarget.h"
#include "Engine/Render/Camera.h"

namespace Vostrel::Skyrung::Game {

class CameraController;
class PersonController;

class PersonTouch : public Engine::Component, public Engine::PointerTarget {
public:
    PersonTouch() = default;

    // The designer's set-up: the camera to follow and the area's size in world units.
    void SetCameraController(CameraController* cameraController) { _cameraController = cameraController; }
    // The character a press makes jump, from the first frame on.
    void SetPersonController(PersonController* personController) { _givenPerson = personController; }
    void SetSize(Engine::Vec2 size) { _size = size; }
    Engine::Vec2 Size() const { return _size; }

    void OnCameraPositionChanged(float cameraY);

    bool HitTest(Engine::Vec2 world) const override;
    float PointerDepth() const override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnPointerDown(const Engine::PointerEvent& e) override;
    bool WantsPointer() const override { return true; }

private:
    CameraController* _cameraController = nullptr;
    PersonController* _personController = nullptr;
    PersonController* _givenPerson = nullptr;
    Engine::Vec3 _initPosition{};
    Engine::Vec3 _currPosition{};
    Engine::Vec2 _size{Engine::Camera::ViewWidth, Engine::Camera::ViewHeight};
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Game
