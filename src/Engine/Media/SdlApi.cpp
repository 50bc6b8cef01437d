/*
 * Fills three tables of function pointers, each on its first use, and returns the same table
 * afterwards. The static initializers run once even with several threads; if one throws, its table
 * stays unset and the next call tries again.
 */
#include "Engine/Media/SdlApi.h"

#include "Engine/Core/LateLibrary.h"

#include <atomic>

namespace Engine {
namespace {

std::atomic<bool> g_sdlLoaded{false};

const LateLibrary& SdlLibrary() {
    static const LateLibrary library("SDL2", {"libSDL2-2.0.so.0", "libSDL2.so"});
    return library;
}

} // namespace

// Looks up the function by its own name and stores it in the slot of that name; it expects locals
// called library and functions.
#define SKYRUNG_LATE_BIND(f) library.Bind(functions.f, #f);

const SdlFunctions& Sdl() {
    static const SdlFunctions functions = [] {
        SdlFunctions functions;
        const LateLibrary& library = SdlLibrary();
        SKYRUNG_SDL_FUNCTIONS(SKYRUNG_LATE_BIND)
        g_sdlLoaded = true;
        return functions;
    }();
    return functions;
}

const MixerFunctions& Mixer() {
    static const MixerFunctions functions = [] {
        // SDL2 is bound first, so a failure there surfaces before the mixer library is opened.
        Sdl();
        MixerFunctions functions;
        static const LateLibrary library("SDL2_mixer", {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
        SKYRUNG_MIXER_FUNCTIONS(SKYRUNG_LATE_BIND)
        return functions;
    }();
    return functions;
}

const TtfFunctions& Ttf() {
    static const TtfFunctions functions = [] {
        Sdl();
        TtfFunctions functions;
        static const LateLibrary library("SDL2_ttf", {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"});
        SKYRUNG_TTF_FUNCTIONS(SKYRUNG_LATE_BIND)
        return functions;
    }();
    return functions;
}

#undef SKYRUNG_LATE_BIND

bool SdlLoaded() { return g_sdlLoaded; }

} // namespace Engine
