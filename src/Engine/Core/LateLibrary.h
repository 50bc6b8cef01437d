#pragma once
// A shared library opened the first time one of its functions is needed, not
// when the program starts. The window, sound, text and picture libraries pull
// in about ninety more libraries between them; a headless run that draws and
// plays nothing never opens them, and so starts in a fraction of the time.
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

// A late library that cannot be opened, or lacks a function.
class LateLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LateLibrary {
public:
    // `what` names the library in errors ("SDL2"); `files` are the names to try, in order.
    LateLibrary(std::string what, std::vector<std::string> files);
    ~LateLibrary();
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // The function `name` of the library (or of one it depends on); throws LateLibraryError.
    void* Symbol(const char* name) const;
    // Sets `slot` (a function pointer) to the function `name`.
    template <class F>
    void Bind(F& slot, const char* name) const {
        slot = reinterpret_cast<F>(Symbol(name));
    }

private:
    std::string _what;
    void* _handle = nullptr;
};

} // namespace Engine
