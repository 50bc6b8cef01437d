// The window's events as the engine sees them: pointers in view pixels, keys,
// focus, minimising and closing. The events are made by hand, so no display is needed.
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Window/Letterbox.h"
#include "Engine/Window/WindowInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

// A window of 500 x 400 points with a drawable area of 1000 x 800 pixels
// (density 2): the view is 600 x 800 pixels at x 200..800.
struct Fixture {
    Runtime runtime;
    // Window points are doubled to drawable pixels, then the letterbox takes off the 200-pixel
    // left bar: (250, 200) becomes (500, 400), which is (300, 400) in the view. The second
    // function gives the window's size in points, needed to turn a touch's fractions into a
    // position.
    WindowInput input{[](Vec2 p) { return Letterbox(1000, 800).ToView({p.x * 2, p.y * 2}); },
                      [] { return Vec2{500, 400}; }};
    Fixture() {
        Log::SetStderrLevel(LogLevel::Warning);
        // Input's state is static and outlives a test, so whatever an earlier one left is cleared
        // before events are fed.
        Input::Reset();
    }
    void Feed(const SDL_Event& e) { input.Handle(e, runtime); }
};

// SDL_Event is a union, and motion and button events lay out their fields differently, so the type
// decides which member is filled. For a motion the button argument is dropped.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not as points.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The scancode stays zero, which is SDL_SCANCODE_UNKNOWN, so the key has to be recognised by its
// symbol alone.
SDL_Event KeyUp(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Focus and pause calls go into one list, so a test can check their order against each other as
// well as their number.
class FocusProbe : public Cloneable<FocusProbe> {
public:
    std::vector<std::string> seen;

protected:
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
};

} // namespace

TEST(WindowInputTest, MouseBecomesPointerInViewPixels) {
    Fixture f;
    f.Feed(Mouse(SDL_MOUSEMOTION, 250, 200));            // not pressed: nothing
    f.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 250, 200));        // window centre
    f.Feed(Mouse(SDL_MOUSEMOTION, 130, 10));
    // x 450 is 900 drawable pixels, 700 past the left bar, and is cut to the view's width of 600.
    // A drag that began inside the view goes on over the bar.
    f.Feed(Mouse(SDL_MOUSEMOTION, 450, 10));             // onto the right bar: held at the edge
    f.Feed(Mouse(SDL_MOUSEBUTTONUP, 450, 10));
    const auto& p = Input::Pointers();
    // Five events leave four pointers. Asserting the count first keeps the indexing below in
    // range.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].phase, PointerPhase::Down);
    EXPECT_EQ(p[0].screen, (Vec2{300, 400}));
    EXPECT_EQ(p[0].id, 0);
    EXPECT_EQ(p[1].phase, PointerPhase::Move);
    EXPECT_EQ(p[1].screen, (Vec2{60, 20}));
    EXPECT_EQ(p[2].screen, (Vec2{600, 20}));
    EXPECT_EQ(p[3].phase, PointerPhase::Up);
}

TEST(WindowInputTest, PressesOnTheBarsOtherButtonsAndTouchMiceAreIgnored) {
    Fixture f;
    f.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 50, 200));                              // left bar
    // This point is inside the view, but the press on the bar was not taken, so there is no
    // pointer to release.
    f.Feed(Mouse(SDL_MOUSEBUTTONUP, 250, 200));
    f.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 250, 200, SDL_BUTTON_RIGHT));
    // SDL can also make mouse events out of touches, marked with this id; taking them too would
    // count one finger twice.
    f.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 250, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(Input::Pointers().empty());
}

TEST(WindowInputTest, TouchesAreSeparatePointers) {
    Fixture f;
    f.Feed(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    f.Feed(Finger(SDL_FINGERDOWN, 99, 0.3f, 0.25f));
    f.Feed(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.75f));
    f.Feed(Finger(SDL_FINGERUP, 77, 0.5f, 0.75f));
    // Finger 99 keeps id 2 although finger 77, which held id 1, has already gone.
    f.Feed(Finger(SDL_FINGERUP, 99, 0.3f, 0.25f));
    f.Feed(Finger(SDL_FINGERDOWN, 55, 0.5f, 0.5f));   // the first free id again
    const auto& p = Input::Pointers();
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0].id, 1);
    EXPECT_EQ(p[0].screen, (Vec2{300, 400}));
    EXPECT_EQ(p[1].id, 2);
    // 0.3 of 500 points is 150, or 300 drawable pixels, less the bar of 200: x 100.
    EXPECT_EQ(p[1].screen, (Vec2{100, 200}));
    EXPECT_EQ(p[2].id, 1);
    EXPECT_EQ(p[2].phase, PointerPhase::Move);
    EXPECT_EQ(p[2].screen, (Vec2{300, 600}));
    EXPECT_EQ(p[3].phase, PointerPhase::Up);
    EXPECT_EQ(p[4].id, 2);
    EXPECT_EQ(p[5].id, 1);
}

TEST(WindowInputTest, EscapeIsTheBackKeyAndF12AsksForAScreenshot) {
    Fixture f;
    f.Feed(KeyUp(SDLK_a));
    EXPECT_FALSE(Input::BackKeyReleased());
    f.Feed(KeyUp(SDLK_ESCAPE));
    EXPECT_TRUE(Input::BackKeyReleased());
    EXPECT_FALSE(f.input.TakeScreenshotRequest());
    f.Feed(KeyUp(SDLK_F12));
    EXPECT_TRUE(f.input.TakeScreenshotRequest());
    // Taking the request clears it, so one key release asks for one screenshot. The key's own
    // released state is separate and still reads true below.
    EXPECT_FALSE(f.input.TakeScreenshotRequest());
    EXPECT_TRUE(Input::KeyReleased(Key::Screenshot));
}

TEST(WindowInputTest, FocusAndMinimisingReachTheComponentsAndClosingQuits) {
    Fixture f;
    FocusProbe* probe = nullptr;
    f.runtime.GetScene().Load([&](Scene& s) { probe = &s.CreateObject("probe").AddComponent<FocusProbe>(); });
    f.Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    f.Feed(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    f.Feed(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));   // once only
    EXPECT_TRUE(f.input.Minimized());
    f.runtime.Frame(1.0f / 60);
    f.Feed(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    f.Feed(WindowEvent(SDL_WINDOWEVENT_RESTORED));    // a restore from maximised is no resume
    f.Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    f.runtime.Frame(1.0f / 60);
    // The doubled minimise and restore each left one entry, in the order the events came.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    EXPECT_FALSE(f.runtime.QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    f.Feed(quit);
    EXPECT_TRUE(f.runtime.QuitRequested());
}
