#pragma once
// Timed input for the drivers, one command a line, the time in seconds since start:
//   2.5 tap X Y          press and release at view pixel (X, Y) of the 600 x 800 view
//   2.5 down X Y / move X Y / up X Y    the parts of a press, for drags
//   3 key back           the back key released
//   3 key NAME           a key pressed and let go: space, up, w (taps), escape
//                        (the back key), p (pause), m (the sound switch),
//                        f11 (fullscreen), left, right, down, tab, enter
//   3 pad BUTTON         a gamepad button: a (tap or press), b (back), start
//                        (pause), up, down, left, right (the focus's moves)
//   4 focus lost         4.2 focus gained
//   5 screenshot out.png the current frame as PNG
//   6 press main.play    tap the centre of the shown, interactable widget of that name
//   7 ui widgets.json    the shown named widgets as JSON
//   9 quit
// Blank lines and lines starting with '#' are skipped.
#include "Engine/Core/Input.h"
#include "Engine/Core/Math.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

struct ScriptCommand {
    enum class Kind { Tap, Down, Move, Up, KeyBack, Keys, FocusLost, FocusGained, Screenshot, Press, Ui, Quit };
    // One key of a `key` or `pad` command: pressed, or (the back key) released.
    struct KeyEvent {
        Key key = Key::Other;
        bool released = false;
        bool operator==(const KeyEvent&) const = default;
    };
    double time = 0;
    Kind kind = Kind::Quit;
    Vec2 point;               // tap, down, move, up
    std::filesystem::path file;   // screenshot, ui
    std::vector<KeyEvent> keys;   // key NAME, pad BUTTON
    std::string widget;           // press
    int line = 0;
};

// A script line that cannot be read; the message names the source and the line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Script {
public:
    // Commands sorted by time (stable, so equal times keep their order).
    static std::vector<ScriptCommand> Parse(const std::string& text, const std::string& sourceName);
    // Reads a script file (or pipe) of at most MaxFileBytes; a folder, a device
    // or a longer text is refused with a ScriptError.
    static std::vector<ScriptCommand> Load(const std::filesystem::path& file);
    static constexpr uint64_t MaxFileBytes = 16ull << 20;
    // The key names of `key NAME` and the button names of `pad BUTTON`, in the order the help lists them.
    static std::vector<std::string> KeyNames();
    static std::vector<std::string> PadNames();

private:
    static std::string TooLarge();
};

} // namespace Engine
