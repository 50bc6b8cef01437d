/*
 * Opens a shared library with dlopen on construction, keeping the first candidate file that loads,
 * and looks up its functions with dlsym; either failure becomes a LateLibraryError.
 */
#include "Engine/Core/LateLibrary.h"

#include "Engine/Core/Log.h"

#include <dlfcn.h>

namespace Engine {

LateLibrary::LateLibrary(std::string what, std::vector<std::string> files) : _what(std::move(what)) {
    std::string reasons;
    for (const auto& file : files) {
        // RTLD_NOW resolves the library's symbols here, so a file with missing dependencies fails
        // now and the next name is tried.
        _handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (_handle) {
            Log::Info("[Engine] loaded the " + _what + " library (" + file + ")");
            return;
        }
        const char* e = ::dlerror();
        reasons += (reasons.empty() ? "" : "; ") + std::string(e ? e : file);
    }
    throw LateLibraryError("cannot load the " + _what + " library: " + (reasons.empty() ? "no file named" : reasons));
}

LateLibrary::~LateLibrary() {
    // Libraries stay loaded until the process ends: threads and handlers of theirs may outlive this.
}

// The pending dlerror text is cleared first, so that what the exception quotes belongs to this
// lookup.
void* LateLibrary::Symbol(const char* name) const {
    ::dlerror();
    void* p = ::dlsym(_handle, name);
    if (!p) {
        const char* e = ::dlerror();
        throw LateLibraryError("the " + _what + " library has no " + name + (e ? std::string(": ") + e : std::string()));
    }
    return p;
}

} // namespace Engine
