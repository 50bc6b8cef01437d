#pragma once
// A running scene with a camera and a canvas, for widget tests, and helpers
// that make elements and press the pointer on them.
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Camera.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"

#include <string>

namespace UiTesting {

class UiTestScene {
public:
    UiTestScene() {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        rt.GetScene().Load([](Engine::Scene&) {});
        auto& cam = rt.GetScene().CreateObject("Camera");
        camera = &cam.AddComponent<Engine::Camera>();
        canvas = &Engine::Canvas::Create(rt.GetScene(), "Canvas");
    }
    ~UiTestScene() { Engine::Log::SetStderrLevel(Engine::LogLevel::Info); }

    Engine::Scene& Scene() { return rt.GetScene(); }
    Engine::GameObject& Root() { return canvas->Object(); }

    // A child element with a layout rectangle of `size` centred at `position` in its parent.
    Engine::GameObject& Element(const std::string& name, Engine::Vec2 size, Engine::Vec2 position = {},
                                Engine::GameObject* parent = nullptr) {
        auto& o = (parent ? *parent : Root()).CreateChild(name);
        o.AddComponent<Engine::LayoutRect>(size).SetAnchoredPosition(position);
        return o;
    }
    // An element with a plain image and a button that counts its clicks into `clicks`.
    Engine::Button& MakeButton(const std::string& name, Engine::Vec2 size, Engine::Vec2 position, int& clicks,
                               Engine::GameObject* parent = nullptr) {
        auto& o = Element(name, size, position, parent);
        o.AddComponent<Engine::Image>();
        auto& b = o.AddComponent<Engine::Button>();
        b.OnClick.Add([&clicks] { ++clicks; }).Release();
        return b;
    }
    void Tap(Engine::Vec2 world, int id = 0) {
        canvas->PointerDown(id, world);
        canvas->PointerUp(id, world);
    }
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.Frame(1.0f / 60);
    }

    Engine::Runtime rt;
    Engine::Camera* camera = nullptr;
    Engine::Canvas* canvas = nullptr;
};

} // namespace UiTesting
