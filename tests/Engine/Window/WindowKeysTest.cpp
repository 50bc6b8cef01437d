// The window's keyboard and gamepad events as the game's keys, and the
// window's remembered place. The events are made by hand, so no display
// (and no gamepad) is needed.
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Window/Letterbox.h"
#include "Engine/Window/Window.h"
#include "Engine/Window/WindowInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

struct Keys {
    Runtime runtime;
    // Window and drawable area are both 600 x 800, exactly the view's shape, so there are no bars
    // and no scaling to allow for.
    WindowInput input{[](Vec2 p) { return Letterbox(600, 800).ToView(p); }, [] { return Vec2{600, 800}; }};
    Keys() {
        Log::SetStderrLevel(LogLevel::None);
        Input::Reset();
    }
    // The log level is shared by the whole process, so it is raised again for the tests that run
    // after this one.
    ~Keys() { Log::SetStderrLevel(LogLevel::Info); }
    void Feed(const SDL_Event& e) { input.Handle(e, runtime); }
    // The keys are taken before EndFrame closes the frame's input. Each call therefore reports
    // just what was fed since the last one, which lets a loop check its cases one by one on the
    // same object.
    std::vector<Key> Pressed() {
        auto p = Input::KeysPressed();
        Input::EndFrame();
        return p;
    }
};

// With the default scancode a case is matched by its symbol alone. A repeat other than zero marks
// the events SDL sends while a key is held.
SDL_Event KeyDown(SDL_Keycode sym, SDL_Scancode code = SDL_SCANCODE_UNKNOWN, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// Pad and Stick share the device id 7, so a removal event for 7 concerns the pad that sent them.
SDL_Event Pad(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = 7;
    e.cbutton.button = button;
    return e;
}

// SDL's axis values run from -32768 to 32767, negative for left and up.
SDL_Event Stick(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 7;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

TEST(WindowKeysTest, EachKeyBecomesItsGamesKeyOnce) {
    Keys k;
    struct Case {
        const char* name;
        SDL_Event event;
        std::vector<Key> keys;
    };
    // The Cyrillic case has a symbol with no meaning to the game and is matched by the key's
    // position. Up differs by device: the keyboard's arrow gives UpArrow, the d-pad gives Up,
    // while the other three directions give the same key from both.
    const Case cases[] = {
        {"space", KeyDown(SDLK_SPACE), {Key::Tap}},
        {"w", KeyDown(SDLK_w), {Key::Tap}},
        {"w's place on another layout", KeyDown(0x0446 /* ц */, SDL_SCANCODE_W), {Key::Tap}},
        {"up", KeyDown(SDLK_UP), {Key::UpArrow}},
        {"down", KeyDown(SDLK_DOWN), {Key::Down}},
        {"left", KeyDown(SDLK_LEFT), {Key::Left}},
        {"right", KeyDown(SDLK_RIGHT), {Key::Right}},
        {"tab", KeyDown(SDLK_TAB), {Key::Next}},
        {"shift+tab", KeyDown(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT), {Key::Previous}},
        {"enter", KeyDown(SDLK_RETURN), {Key::Press}},
        {"keypad enter", KeyDown(SDLK_KP_ENTER), {Key::Press}},
        {"p", KeyDown(SDLK_p), {Key::Pause}},
        {"m", KeyDown(SDLK_m), {Key::Sound}},
        {"f11", KeyDown(SDLK_F11), {Key::Fullscreen}},
        {"a key of no use", KeyDown(SDLK_q, SDL_SCANCODE_Q), {}},
        {"a held key's repeat", KeyDown(SDLK_SPACE, SDL_SCANCODE_SPACE, 0, 1), {}},
        {"gamepad A", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), {Key::Tap}},
        {"gamepad Start", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), {Key::Pause}},
        {"gamepad d-pad up", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP), {Key::Up}},
        {"gamepad d-pad down", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN), {Key::Down}},
        {"gamepad d-pad left", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT), {Key::Left}},
        {"gamepad d-pad right", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), {Key::Right}},
        {"gamepad A let go", Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), {}},
    };
    for (const auto& c : cases) {
        k.Feed(c.event);
        // The whole list is compared, so an extra key fails a case just as a missing one does.
        EXPECT_EQ(k.Pressed(), c.keys) << c.name;
    }
}

TEST(WindowKeysTest, AKeyHeldDownTapsOnce) {
    Keys k;
    k.Feed(KeyDown(SDLK_SPACE, SDL_SCANCODE_SPACE));
    // The repeats come in the same frame as the press, so a repeat taken for a press would show up
    // as a second Tap.
    for (int i = 0; i < 30; ++i) k.Feed(KeyDown(SDLK_SPACE, SDL_SCANCODE_SPACE, 0, 1));
    EXPECT_EQ(k.Pressed(), std::vector<Key>{Key::Tap});
}

// The back key acts on release, as Escape does on the keyboard, so the press alone must leave it
// unset.
TEST(WindowKeysTest, GamepadBIsTheBackKeyWhenLetGo) {
    Keys k;
    k.Feed(Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B));
    EXPECT_FALSE(Input::BackKeyReleased());
    k.Feed(Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B));
    EXPECT_TRUE(Input::BackKeyReleased());
}

TEST(WindowKeysTest, TheLeftStickMovesOncePerPushAndIgnoresARestingStick) {
    Keys k;
    struct Step {
        Uint8 axis;
        Sint16 value;
        std::vector<Key> keys;
    };
    // The steps share one stick state, so their order matters. From rest, 3000 is no push and
    // 20000 is; once pushed, 13000 still holds and 2000 lets go. The gap between the two marks
    // stops a stick that trembles near one of them from moving again and again. A swing from 20000
    // to -20000 needs no stop in the middle to count as a new push.
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 3000, {}},                 // resting near the middle
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, {Key::Right}},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, {}},                // still pushed
        {SDL_CONTROLLER_AXIS_LEFTX, 13000, {}},                // between the marks: still pushed
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, 2000, {}},                 // let go
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, {Key::Right}},
        {SDL_CONTROLLER_AXIS_LEFTX, -20000, {Key::Left}},      // straight across
        {SDL_CONTROLLER_AXIS_LEFTY, -30000, {Key::Up}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, {}},
        {SDL_CONTROLLER_AXIS_LEFTY, 30000, {Key::Down}},
        {SDL_CONTROLLER_AXIS_RIGHTX, 30000, {}},               // the right stick moves nothing
    };
    for (const auto& s : steps) {
        k.Feed(Stick(s.axis, s.value));
        // The axis is a Uint8, which a stream would print as a character, hence the cast to int.
        EXPECT_EQ(k.Pressed(), s.keys) << "axis " << int(s.axis) << " at " << s.value;
    }
}

TEST(WindowKeysTest, AGamepadUnpluggedOrNeverOpenedLeavesTheInputAsItWas) {
    Keys k;
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 7;
    // This push leaves the stick held to the right, which gives the removal something to clear.
    k.Feed(Stick(SDL_CONTROLLER_AXIS_LEFTX, 30000));
    k.Feed(removed);
    // A second removal of the same pad finds nothing left to undo and must do no harm.
    k.Feed(removed);
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // In an added event SDL's which is a device index, while in the other gamepad events it is an
    // instance id.
    added.cdevice.which = 99;   // no such device
    k.Feed(added);
    EXPECT_EQ(k.input.GamepadCount(), 0u);
    // Drops the Right that the first push left in this frame, so that the next check sees the Tap
    // alone.
    Input::EndFrame();
    k.Feed(KeyDown(SDLK_SPACE));
    EXPECT_EQ(k.Pressed(), std::vector<Key>{Key::Tap});
    // The stick was let go with its pad: pushing it again moves.
    k.Feed(Stick(SDL_CONTROLLER_AXIS_LEFTX, 30000));
    // Had the removal kept the stick's state, this push would count as still held and give no key.
    EXPECT_EQ(k.Pressed(), std::vector<Key>{Key::Right});
}

TEST(WindowPlaceTest, AStoredPlaceReadsBackAndADamagedOneIsIgnored) {
    WindowOptions place;
    // A negative position is valid, since a display may lie to the left of the primary one.
    place.x = -40;
    place.y = 30;
    place.width = 480;
    place.height = 700;
    place.fullscreen = true;
    Runtime rt;
    WindowPlace::Store(place);
    WindowOptions back = WindowPlace::Load({});
    EXPECT_EQ(back.x, -40);
    EXPECT_EQ(back.y, 30);
    EXPECT_EQ(back.width, 480);
    EXPECT_EQ(back.height, 700);
    EXPECT_TRUE(back.fullscreen);

    struct Case {
        const char* text;
        const char* error;
    };
    // The cases go from text that is no object, to a missing field, to a wrong type, to a number
    // out of range. A fraction and a number that is far too large get the same message as a
    // string.
    const Case cases[] = {
        {"", "not a JSON object"},
        {"{\"x\":1", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {R"({"y":0,"width":600,"height":800,"fullscreen":false})", "it has no \"x\""},
        {R"({"x":"1","y":0,"width":600,"height":800,"fullscreen":false})", "\"x\" must be a whole number"},
        {R"({"x":1.5,"y":0,"width":600,"height":800,"fullscreen":false})", "\"x\" must be a whole number"},
        {R"({"x":99999999,"y":0,"width":600,"height":800,"fullscreen":false})", "\"x\" must be a whole number"},
        {R"({"x":0,"y":0,"width":10,"height":800,"fullscreen":false})", "\"width\" must be a whole number in 150..16384"},
        {R"({"x":0,"y":0,"width":600,"height":-5,"fullscreen":false})", "\"height\" must be"},
        {R"({"x":0,"y":0,"width":600,"height":800,"fullscreen":1})", "\"fullscreen\" must be true or false"},
    };
    for (const auto& c : cases) {
        WindowOptions out;
        std::string error = WindowPlace::Parse(c.text, out);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        // A failed parse leaves the options at their defaults, even when the fault comes late:
        // with a width of 10, the x of 0 before it was good and is still not handed over.
        EXPECT_FALSE(out.x.has_value()) << c.text;
        EXPECT_EQ(out.width, 600) << c.text;
        EXPECT_FALSE(out.fullscreen) << c.text;
        // Loading it gives the defaults and one warning.
        Preferences::SetString(WindowPlace::PrefName, std::string(c.text).empty() ? "x" : c.text);
        std::vector<LogLine> lines;
        WindowOptions loaded;
        {
            // The capture covers just this one load, and its lines are copied out before it ends.
            LogCapture capture;
            loaded = WindowPlace::Load({});
            lines = capture.Lines();
        }
        EXPECT_FALSE(loaded.x.has_value()) << c.text;
        EXPECT_EQ(loaded.height, 800) << c.text;
        // Exactly one line is allowed, so a load that warned once per bad field would fail here.
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_NE(lines[0].text.find("[Window] the stored window place is damaged and is ignored"), std::string::npos);
    }
    // Removes the last damaged text, so it can't reach a later test, and shows that a missing
    // place loads as the defaults.
    Preferences::DeleteKey(WindowPlace::PrefName);
    EXPECT_FALSE(WindowPlace::Load({}).x.has_value());
}

TEST(WindowPlaceTest, APlaceOffEveryDisplayOpensCentredOnThePrimaryOne) {
    // Each area is x, y, width and height: the second display spans x 1920 to 3200 and is 1024
    // high, 56 less than the first.
    const std::vector<DisplayArea> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* name;
        int x, y;
        bool kept;
    };
    // What counts is the strip along the window's top, not its body. At y -200 an 800-high window
    // would still cover part of the first display, yet its title could not be grabbed. At x 3140
    // the last 60 pixels before 3200 are enough, while at x -700 a 600-wide window ends at -100
    // and misses the display.
    const Case cases[] = {
        {"on the first", 100, 100, true},
        {"on the second", 2000, 500, true},
        {"across both", 1800, 40, true},
        {"title strip just reachable", 1920 + 1280 - 60, 1000, true},
        {"right of both", 3300, 100, false},
        {"above both", 100, -200, false},
        {"below the second's bottom", 2000, 1030, false},
        {"left of the first", -700, 100, false},
        {"a display that was unplugged", 3500, 200, false},
    };
    for (const auto& c : cases) {
        WindowOptions o;
        o.x = c.x;
        o.y = c.y;
        WindowPlace::KeepOnDisplays(o, two);
        // x and y are kept or dropped together, so a window never opens with half a stored
        // position.
        EXPECT_EQ(o.x.has_value(), c.kept) << c.name;
        EXPECT_EQ(o.y.has_value(), c.kept) << c.name;
    }
    WindowOptions none;
    none.x = 5;   // half a position is none
    // An x of 5 would lie on the first display, but without a y it is dropped as well.
    WindowPlace::KeepOnDisplays(none, two);
    EXPECT_FALSE(none.x.has_value());
}

} // namespace
