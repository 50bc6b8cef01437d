/*
 * Turns a text of timed input lines into a list of commands ordered by time. Load refuses
 * unsuitable files, reads the text in chunks under a size limit and hands it to Parse, which cuts
 * each line into words and builds one command from it. The first bad line throws a ScriptError, so
 * a caller gets either the whole script or nothing. The two key tables serve the lookup, the error
 * messages and the public name lists alike, so a key added to a table appears in all three.
 */
#include "Engine/Core/Script.h"

#include <algorithm>
#include "Engine/Core/StdCompat.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace Engine {
namespace {

// Splits at whitespace of any length, so no word is ever empty and a blank line gives an empty
// list.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The whole word must be the number: "2.5s" fails because reading stops at the 's'. The isfinite
// test refuses "inf" and "nan", which read as numbers but would break the range checks and the
// sort by time.
bool ParseNumber(const std::string& word, double& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = Std::FromChars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

using KeyEvent = ScriptCommand::KeyEvent;

// One table row: the word in the script and the event it stands for. Names may share an event, as
// "space" and "w" do.
struct NamedKey {
    const char* name;
    KeyEvent event;
};

// The keyboard's keys as the window reads them.
const NamedKey KeyboardKeys[] = {
    {"space", {Key::Tap}},          {"up", {Key::UpArrow}},   {"w", {Key::Tap}},
    {"escape", {Key::Back, true}},  {"p", {Key::Pause}},      {"m", {Key::Sound}},
    {"f11", {Key::Fullscreen}},     {"left", {Key::Left}},    {"right", {Key::Right}},
    {"down", {Key::Down}},          {"tab", {Key::Next}},     {"enter", {Key::Press}},
};

// A gamepad's buttons as the window reads them.
const NamedKey PadButtons[] = {
    {"a", {Key::Tap}},   {"b", {Key::Back, true}}, {"start", {Key::Pause}}, {"up", {Key::Up}},
    {"down", {Key::Down}}, {"left", {Key::Left}},  {"right", {Key::Right}},
};

// The match is exact, case included. The result points into a static table, so it stays valid;
// null means an unknown name.
template <size_t N> const NamedKey* Find(const NamedKey (&table)[N], const std::string& name) {
    for (const auto& k : table)
        if (name == k.name) return &k;
    return nullptr;
}

template <size_t N> std::string NameList(const NamedKey (&table)[N]) {
    std::string list;
    for (const auto& k : table) list += (list.empty() ? "" : ", ") + std::string(k.name);
    return list;
}

template <size_t N> std::vector<std::string> Names(const NamedKey (&table)[N]) {
    std::vector<std::string> names;
    for (const auto& k : table) names.emplace_back(k.name);
    return names;
}

} // namespace

// "back" has no row in the table because Parse gives it a kind of its own, KeyBack. It goes in
// front here to match the order in Parse's messages.
std::vector<std::string> Script::KeyNames() {
    auto names = Names(KeyboardKeys);
    names.insert(names.begin(), "back");
    return names;
}

std::vector<std::string> Script::PadNames() { return Names(PadButtons); }

std::vector<ScriptCommand> Script::Parse(const std::string& text, const std::string& sourceName) {
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A line ending of CR LF leaves the CR behind, which would otherwise show up in the quoted
        // line of an error.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto words = Words(line);
        // Words never yields an empty word, so reading its first character is valid. Spaces before
        // the '#' do not matter.
        if (words.empty() || words[0][0] == '#') continue;
        // Always throws, so the code after a failed check can rely on the condition: words[2] is
        // read only once the count is known, and k is used only when it was found.
        auto fail = [&](const std::string& why) {
            throw ScriptError(sourceName + ":" + std::to_string(number) + ": " + why + " (in \"" + line + "\")");
        };
        // A fresh command for each line, so the fields its kind does not use keep their defaults.
        ScriptCommand c;
        c.line = number;
        if (!ParseNumber(words[0], c.time) || c.time < 0) fail("the time must be a number of seconds, 0 or more");
        if (words.size() < 2) fail("a command must follow the time");
        const std::string& cmd = words[1];
        // Shared by the four pointer commands, which differ only in their kind. The edges count as
        // inside, so 600 and 800 are accepted, and the range is checked on the doubles before they
        // are narrowed to float.
        auto point = [&](ScriptCommand::Kind kind) {
            if (words.size() != 4) fail("'" + cmd + "' takes two numbers, X and Y");
            double x = 0, y = 0;   // set before use: a failed parse throws
            if (!ParseNumber(words[2], x) || !ParseNumber(words[3], y)) fail("X and Y must be numbers");
            if (x < 0 || x > 600 || y < 0 || y > 800) fail("X must lie in 0..600 and Y in 0..800");
            c.kind = kind;
            c.point = {static_cast<float>(x), static_cast<float>(y)};
        };
        if (cmd == "tap") point(ScriptCommand::Kind::Tap);
        else if (cmd == "down") point(ScriptCommand::Kind::Down);
        else if (cmd == "move") point(ScriptCommand::Kind::Move);
        else if (cmd == "up") point(ScriptCommand::Kind::Up);
        else if (cmd == "key") {
            if (words.size() != 3) fail("'key' takes one key name: back, " + NameList(KeyboardKeys));
            if (words[2] == "back") {
                c.kind = ScriptCommand::Kind::KeyBack;
            } else if (const NamedKey* k = Find(KeyboardKeys, words[2])) {
                c.kind = ScriptCommand::Kind::Keys;
                c.keys = {k->event};
            } else {
                fail("unknown key '" + words[2] + "'; the keys are back, " + NameList(KeyboardKeys));
            }
        } else if (cmd == "pad") {
            if (words.size() != 3) fail("'pad' takes one button name: " + NameList(PadButtons));
            const NamedKey* k = Find(PadButtons, words[2]);
            if (!k) fail("unknown gamepad button '" + words[2] + "'; the buttons are " + NameList(PadButtons));
            c.kind = ScriptCommand::Kind::Keys;
            c.keys = {k->event};
        } else if (cmd == "focus") {
            if (words.size() != 3 || (words[2] != "lost" && words[2] != "gained"))
                fail("'focus' takes 'lost' or 'gained'");
            c.kind = words[2] == "lost" ? ScriptCommand::Kind::FocusLost : ScriptCommand::Kind::FocusGained;
        } else if (cmd == "screenshot") {
            if (words.size() != 3) fail("'screenshot' takes one file name ending in .png");
            c.file = words[2];
            // The comparison respects case, so "out.PNG" is refused, and so is a bare ".png",
            // which has no extension by the path rules. A name with a space fails earlier, at the
            // word count.
            if (c.file.extension() != ".png") fail("'screenshot' takes one file name ending in .png");
            c.kind = ScriptCommand::Kind::Screenshot;
        } else if (cmd == "press") {
            if (words.size() != 3) fail("'press' takes one widget name");
            // Only the form is checked here; whether such a widget exists is not known while
            // parsing.
            c.widget = words[2];
            c.kind = ScriptCommand::Kind::Press;
        } else if (cmd == "ui") {
            if (words.size() != 3) fail("'ui' takes one file name ending in .json");
            c.file = words[2];
            if (c.file.extension() != ".json") fail("'ui' takes one file name ending in .json");
            c.kind = ScriptCommand::Kind::Ui;
        } else if (cmd == "quit") {
            if (words.size() != 2) fail("'quit' takes nothing");
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            fail("unknown command '" + cmd + "'");
        }
        commands.push_back(c);
    }
    // Lines may stand in any order in the file. Stability matters for a "down" and an "up" written
    // with the same time: swapped, they would no longer be a press.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return commands;
}

std::vector<ScriptCommand> Script::Load(const std::filesystem::path& file) {
    // The player's own file, so a link is followed; a folder or a device
    // (/dev/zero, a terminal) is refused, and so is a text beyond the limit.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        throw ScriptError(file.string() + ": cannot read the script: " + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw ScriptError(file.string() + ": is a folder, not a script file");
    // A FIFO is let through so that a script can be piped in.
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
        throw ScriptError(file.string() + ": is a device or a socket, not a script file");
    // Refuses a large regular file before reading any of it. The size reported for a pipe says
    // nothing about what will come, so the loop below checks again.
    if (static_cast<uint64_t>(st.st_size) > MaxFileBytes) throw ScriptError(file.string() + ": " + TooLarge());
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(file.string() + ": cannot read the script");
    std::string text;
    char buffer[65536];
    // The last chunk is usually short, and read() then reports failure although bytes arrived;
    // gcount keeps them. A file of 100000 bytes comes as 65536 and then 34464, and the next read
    // gets 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Checked after each chunk, so an endless pipe is stopped at most one buffer beyond the
        // limit.
        if (text.size() > MaxFileBytes) throw ScriptError(file.string() + ": " + TooLarge());
    }
    // Reaching the end sets eof and fail but not bad, so this catches only a real read error.
    if (in.bad()) throw ScriptError(file.string() + ": cannot read the script");
    return Parse(text, file.string());
}

std::string Script::TooLarge() {
    return "the script is larger than " + std::to_string(MaxFileBytes >> 20) + " MB; it is not read";
}

} // namespace Engine
