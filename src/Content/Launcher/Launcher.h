#pragma once
// Starts the game the command line asks for and returns the process exit status:
// 0 when it ran and ended normally, 1 when it could not run, 2 for a bad command line or
// script, 3 when a script line could not be carried out.
#include <string>
#include <vector>

namespace Vostrel::Skyrung::Content {

class Launcher {
public:
    static int Main(const std::vector<std::string>& args);
};

} // namespace Vostrel::Skyrung::Content
