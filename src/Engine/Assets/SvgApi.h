#pragma once
// The librsvg and cairo functions the picture drawing calls, taken from their
// libraries the first time a picture is drawn or parsed (see LateLibrary): a
// run that finds every picture in the raster cache never opens them. Call them
// as Svg().rsvg_handle_set_dpi(...); Svg() throws LateLibraryError when
// librsvg is missing.
#include <cairo.h>
#include <librsvg/rsvg.h>

namespace Engine {

#define SKYRUNG_SVG_FUNCTIONS(X)                                                                                     \
    X(rsvg_handle_new_from_data) X(rsvg_handle_set_dpi) X(rsvg_handle_get_intrinsic_size_in_pixels)                  \
    X(rsvg_handle_get_intrinsic_dimensions) X(rsvg_handle_render_document) X(g_object_unref) X(g_error_free)         \
    X(cairo_image_surface_create) X(cairo_surface_status) X(cairo_surface_destroy) X(cairo_create) X(cairo_destroy)  \
    X(cairo_scale) X(cairo_surface_flush) X(cairo_image_surface_get_data) X(cairo_image_surface_get_stride)

struct SvgFunctions {
#define SKYRUNG_LATE_SLOT(f) decltype(&::f) f = nullptr;
    SKYRUNG_SVG_FUNCTIONS(SKYRUNG_LATE_SLOT)
#undef SKYRUNG_LATE_SLOT
};

const SvgFunctions& Svg();

} // namespace Engine
