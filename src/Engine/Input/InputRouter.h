#pragma once
// The input step of the frame (the first module): turns the frame's raw
// pointer input into pointer events on components. A press goes to the
// topmost PointerTarget under the pointer (see PointerTarget.h for the
// order); the drags and the release of that pointer go to the same component,
// wherever the pointer is by then. Hidden, disabled and destroyed components
// receive nothing; a pressed target that goes away loses the rest of its press.
#include "Engine/Core/Input.h"
#include "Engine/Core/Module.h"

#include <map>
#include <typeinfo>

namespace Engine {

class Component;
class GameObject;
class Scene;

class InputRouter : public Module {
public:
    void ProcessInput() override;

    // The topmost live target under `world`, or nullptr (it may be one that
    // takes no events and only stops the pointer).
    static Component* TargetAt(Scene& scene, Vec2 world);
    // The component holding pointer `id`'s press, or nullptr.
    Component* PressTarget(int id) const;

private:
    struct Press {
        Component* target = nullptr;      // nullptr: pressed where nothing takes the pointer
        const GameObject* object = nullptr;
        const std::type_info* type = nullptr;
        Vec2 screen, world;               // last seen
    };
    void Route(Scene& scene, const PointerInput& input, Vec2 world);
    // Whether `p`'s target is still live, shown and enabled.
    static bool StillThere(Scene& scene, const Press& p);

    std::map<int, Press> _presses;
};

} // namespace Engine
