/*
 * Fills the tables of SDL function pointers on first use. Each accessor builds its table once in a
 * local static, so concurrent first calls wait for one initialisation, and one that throws is
 * tried again at the next call.
 */
#include "Engine/Media/SdlApi.h"

#include "Engine/Core/LateLibrary.h"

#include <atomic>

namespace Engine {
namespace {

std::atomic<bool> g_sdlLoaded{false};

#ifndef __EMSCRIPTEN__
const LateLibrary& SdlLibrary() {
    static const LateLibrary library("SDL2", {"libSDL2-2.0.so.0", "libSDL2.so"});
    return library;
}
#endif

} // namespace

#ifdef __EMSCRIPTEN__
// The browser build links SDL2 and its libraries in: nothing is opened at run time.
#define SKYRUNG_LATE_BIND(f) functions.f = &::f;
#else
// The name looked up comes from the same list entry that declares the slot, so the two cannot
// differ.
#define SKYRUNG_LATE_BIND(f) library.Bind(functions.f, #f);
#endif

const SdlFunctions& Sdl() {
    static const SdlFunctions functions = [] {
        SdlFunctions functions;
#ifndef __EMSCRIPTEN__
        const LateLibrary& library = SdlLibrary();
#endif
        // The flag below is set after the whole list is bound; a throw here leaves it false.
        SKYRUNG_SDL_FUNCTIONS(SKYRUNG_LATE_BIND)
        g_sdlLoaded = true;
        return functions;
    }();
    return functions;
}

const MixerFunctions& Mixer() {
    static const MixerFunctions functions = [] {
        Sdl();
        MixerFunctions functions;
#ifndef __EMSCRIPTEN__
        static const LateLibrary library("SDL2_mixer", {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
#endif
        SKYRUNG_MIXER_FUNCTIONS(SKYRUNG_LATE_BIND)
        return functions;
    }();
    return functions;
}

const TtfFunctions& Ttf() {
    static const TtfFunctions functions = [] {
        Sdl();
        TtfFunctions functions;
#ifndef __EMSCRIPTEN__
        static const LateLibrary library("SDL2_ttf", {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"});
#endif
        SKYRUNG_TTF_FUNCTIONS(SKYRUNG_LATE_BIND)
        return functions;
    }();
    return functions;
}

#undef SKYRUNG_LATE_BIND

// Reads the flag without calling Sdl(), so asking loads nothing.
bool SdlLoaded() { return g_sdlLoaded; }

} // namespace Engine
