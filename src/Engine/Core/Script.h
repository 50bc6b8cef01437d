#pragma once
// Timed input for the drivers, one command a line, the time in seconds since start:
//   2.5 tap X Y          press and release at view pixel (X, Y) of the 600 x 800 view
//   2.5 down X Y / move X Y / up X Y    the parts of a press, for drags
//   3 key back           the back key released
//   4 focus lost         4.2 focus gained
//   5 screenshot out.png the current frame as PNG
//   6 press main.play    tap the centre of the shown, interactable widget of that name
//   7 ui widgets.json    the shown named widgets as JSON
//   9 quit
// Blank lines and lines starting with '#' are skipped.
#include "Engine/Core/Math.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

struct ScriptCommand {
    enum class Kind { Tap, Down, Move, Up, KeyBack, FocusLost, FocusGained, Screenshot, Press, Ui, Quit };
    double time = 0;
    Kind kind = Kind::Quit;
    Vec2 point;               // tap, down, move, up
    std::filesystem::path file;   // screenshot, ui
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
    static std::vector<ScriptCommand> Load(const std::filesystem::path& file);
};

} // namespace Engine
