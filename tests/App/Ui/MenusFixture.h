#pragma once
// The game's whole scene, headless, over a save database in a temporary
// folder: the real menus, the input router, Box2D and the software renderer.
// A press is a pointer down and up at the centre of a named widget, routed
// by the input module in the next frame, as a player's tap.
#include "Content/Menus/MenusScene.h"
#include "Engine/Core/Runtime.h"
#include "Support/TempDir.h"

#include <functional>
#include <memory>
#include <string>

namespace Testing {

class MenusFixture {
public:
    // `beforeStart` runs on the store before the game's first frame (nothing
    // when empty); `screen` is the screen's size in pixels as the platform
    // reports it; `assets` the asset folder (empty: the game's own).
    explicit MenusFixture(std::function<void()> beforeStart = {}, Engine::Vec2 screen = {600, 800},
                          std::filesystem::path assets = {});

    // An asset folder in `dir` that is the game's own but for the address
    // settings, which are `links` (the JSON text of Settings/Links.json).
    static std::filesystem::path AssetsWithLinks(const TempDir& dir, const std::string& links);
    ~MenusFixture();

    Engine::Runtime& Runtime() { return *_runtime; }
    const Vostrel::Skyrung::Content::Menus::MenusObjects& Menus() const { return _menus; }
    const std::filesystem::path& DataDir() const { return _dir.Path(); }

    void Frames(int count);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }
    template <class F> bool RunUntil(F&& done, float seconds) {
        int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    // Whether the widget can be pressed now.
    bool CanPress(const std::string& widget);
    // Pushes `times` presses on the widget into one frame and runs it; false when it cannot be pressed.
    bool Press(const std::string& widget, int times = 1);
    // A tap at a view point, run in one frame.
    void Tap(float x, float y);
    // The back key released, once, in one frame.
    void Back();
    // The text of a shown named label, "" when there is none.
    std::string Text(const std::string& widget);

    // Plays from the main menu to a run that waits for its first tap.
    void PlayToRun();
    // From a run waiting for its first tap: the first tap, then no more until the character breaks.
    void BreakRun();

private:
    TempDir _dir;
    std::unique_ptr<Engine::Runtime> _runtime;
    Vostrel::Skyrung::Content::Menus::MenusObjects _menus;
};

} // namespace Testing
