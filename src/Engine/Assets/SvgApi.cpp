/*
 * Fills one table of librsvg and cairo function pointers on the first call and hands out that same
 * table afterwards; if filling it throws, the next call tries again.
 */
#include "Engine/Assets/SvgApi.h"

#include "Engine/Core/LateLibrary.h"

namespace Engine {

const SvgFunctions& Svg() {
    static const SvgFunctions functions = [] {
        SvgFunctions functions;
        // librsvg brings cairo, GObject and GLib along.
        static const LateLibrary library("librsvg", {"librsvg-2.so.2", "librsvg-2.so"});
#define SKYRUNG_LATE_BIND(f) library.Bind(functions.f, #f);
        SKYRUNG_SVG_FUNCTIONS(SKYRUNG_LATE_BIND)
#undef SKYRUNG_LATE_BIND
        return functions;
    }();
    return functions;
}

} // namespace Engine
