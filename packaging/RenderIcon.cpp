// Build tool: draws the game's SVG icon as a square PNG of the sizes asked for.
//   skyrung_render_icon ICON.svg OUT_FOLDER SIZE...
// writes OUT_FOLDER/<SIZE>x<SIZE>/apps/<icon name>.png for each size (the hicolor
// theme's layout). Any failure is said on stderr with exit status 1.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The SVG is loaded once and drawn anew for each size, so each PNG is rendered from the vector
// drawing and not scaled from another bitmap. The loop stops at the first failure, and PNGs
// written before it stay in place.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON.svg OUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path svg = argv[1];
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(svg.c_str(), &error);
    if (!handle) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], svg.c_str(), error ? error->message : "?");
        return 1;
    }
    int status = 0;
    for (int i = 3; i < argc && status == 0; ++i) {
        char* end = nullptr;
        long size = std::strtol(argv[i], &end, 10);
        // The whole argument must be a number: "64px" leaves end at 'p' and is refused, while an
        // empty argument parses to 0 and fails the lower bound. The upper bound also keeps the
        // casts to int below in range.
        if (*end || size < 1 || size > 4096) {
            std::fprintf(stderr, "%s: '%s' is not a size in pixels\n", argv[0], argv[i]);
            status = 2;
            break;
        }
        const auto folder = std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        // With the error_code overload a failure does not throw; a folder that could not be made
        // shows up below as a PNG that cannot be written.
        std::filesystem::create_directories(folder, ec);
        const auto png = folder / (svg.stem().string() + ".png");
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size), int(size));
        cairo_t* cr = cairo_create(surface);
        RsvgRectangle viewport{0, 0, double(size), double(size)};
        if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
            std::fprintf(stderr, "%s: cannot draw %s: %s\n", argv[0], svg.c_str(), error ? error->message : "?");
            status = 1;
        } else if (cairo_surface_write_to_png(surface, png.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], png.c_str());
            status = 1;
        }
        // Reached after a failed drawing or write too, because those branches set status and do
        // not leave the loop.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    g_object_unref(handle);
    if (error) g_error_free(error);
    return status;
}
