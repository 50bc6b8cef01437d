// skyrung: the command line picks the window or the headless driver.
#include "Content/Launcher/Launcher.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Vostrel::Skyrung::Content::Launcher::Main(args);
}
