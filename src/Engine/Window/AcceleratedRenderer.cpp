/*
 * Draws a render list through an SDL renderer as batches of textured triangles. Draw runs a frame
 * in a fixed order: Begin resets the frame's state and works out the scale from world to window,
 * PlaceQuads finds each item's texture and rectangle, FindHiddenCells marks the parts of large
 * pictures that need no drawing, and DrawQuad fills the shared vertex batch, which Flush sends
 * whenever the texture, blending or filter changes. Textures are uploaded premultiplied and kept
 * by texture id between frames. Sharper versions for the window's density are drawn on worker
 * threads and swapped in by Find once they are ready.
 */
#include "Engine/Window/AcceleratedRenderer.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Media/SdlApi.h"
#include "Engine/Render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Engine {
namespace {

constexpr float DegreesToRadians = 3.14159265358979f / 180.0f;

// Source over destination with premultiplied colours.
SDL_BlendMode PremultipliedBlend() {
    // Result = source + destination * (1 - source alpha), for colour and alpha alike. The source
    // is not multiplied by its alpha here because texels and vertex colours already are.
    return Sdl().SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Adding a half rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp keeps the cast
// within 0 to 255.
Uint8 Byte(float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); }

// Straight 0xRRGGBBAA to premultiplied 0xAARRGGBB, as the software renderer keeps it.
uint32_t Premultiplied(uint32_t c) {
    uint32_t a = c & 255;
    if (a == 255) return 0xFF000000u | c >> 8;
    if (a == 0) return 0;
    // Rounded division: full red at alpha 128 gives (255 * 128 + 127) / 255 = 128, so 0xFF000080
    // becomes 0x80800000.
    auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
    return a << 24 | pm(c >> 24) << 16 | pm(c >> 16 & 255) << 8 | pm(c >> 8 & 255);
}

} // namespace

// The density is a divisor when redraw sizes are worked out, so zero or less is replaced by 1.
AcceleratedRenderer::AcceleratedRenderer(SDL_Renderer* renderer, float pictureDensity)
    : _renderer(renderer), _pictureDensity(pictureDensity > 0 ? pictureDensity : 1) {}

// Destroys SDL textures, so the SDL renderer they belong to has to be alive still.
AcceleratedRenderer::~AcceleratedRenderer() { DropTextures(); }

// Checks the renderer and, on the first success, makes the white texture that quads without a
// sprite are drawn with. Begin calls this again when that texture is missing, for instance after
// DropTextures.
bool AcceleratedRenderer::Usable(std::string& reason) {
    if (!_renderer) {
        reason = "there is no renderer";
        return false;
    }
    SDL_RendererInfo info;
    if (Sdl().SDL_GetRendererInfo(_renderer, &info) != 0) {
        reason = Sdl().SDL_GetError();
        return false;
    }
    if (!(info.flags & SDL_RENDERER_ACCELERATED) || (info.name && std::string(info.name) == "software")) {
        reason = std::string("the renderer ") + (info.name ? info.name : "?") + " is not accelerated";
        return false;
    }
    if (!_white) {
        const uint32_t white = 0xFFFFFFFFu;
        bool opaque = true;
        _white = Make(&white, 1, 1, opaque, reason);
        if (!_white) return false;
    }
    return true;
}

// Window pixels per view pixel, from the width alone: a box twice as wide as the view gives 2. The
// clamp bounds it for very small and very large windows.
float AcceleratedRenderer::DensityFor(const Letterbox& box) {
    if (box.Empty()) return 1;
    return std::clamp(static_cast<float>(box.Width()) / Input::ViewWidth, 0.25f, 8.0f);
}

// Forgets the uploads but leaves the renderer usable: the next Begin makes the white texture again
// and Find uploads the pictures as they are met.
void AcceleratedRenderer::DropTextures() {
    for (auto& [id, t] : _textures)
        if (t.handle) Sdl().SDL_DestroyTexture(t.handle);
    _textures.clear();
    if (_white) Sdl().SDL_DestroyTexture(_white);
    _white = nullptr;
}

// An upload does not keep its texture alive; once the last owner has let go of the source, the
// entry is destroyed here. erase returns the next iterator, so the loop advances by itself only
// when it keeps an entry.
void AcceleratedRenderer::ReleaseUnused() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.source.expired()) {
            if (it->second.handle) Sdl().SDL_DestroyTexture(it->second.handle);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Hands back a new texture that the caller must destroy, or null with `error` set. `opaque` tells
// whether every pixel had full alpha, which later allows drawing without blending. Colours are
// premultiplied before the upload so that linear filtering does not pull in the colour of fully
// transparent texels.
SDL_Texture* AcceleratedRenderer::Make(const uint32_t* straightRgba, int width, int height, bool& opaque,
                                       std::string& error) {
    SDL_Texture* t = Sdl().SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
        error = "cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " texture: " + Sdl().SDL_GetError();
        return nullptr;
    }
    std::vector<uint32_t> words(static_cast<size_t>(width) * height);
    opaque = true;
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = Premultiplied(straightRgba[i]);
        if ((straightRgba[i] & 255) != 255) opaque = false;
    }
    // The pitch is in bytes, not pixels. If any of these steps fails the half-made texture is
    // destroyed, so nothing leaks to the caller.
    if (Sdl().SDL_UpdateTexture(t, nullptr, words.data(), width * static_cast<int>(sizeof(uint32_t))) != 0 ||
        Sdl().SDL_SetTextureBlendMode(t, PremultipliedBlend()) != 0 || Sdl().SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear) != 0) {
        error = std::string("cannot fill a texture: ") + Sdl().SDL_GetError();
        Sdl().SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

// Counts redraws that were started and not yet collected by Find, including those whose worker has
// already finished.
size_t AcceleratedRenderer::PendingRedraws() const {
    size_t n = 0;
    for (const auto& [id, u] : _textures) n += u.redraw.valid();
    return n;
}

// Replaces the picture an entry shows and classifies its cells again. The new texture is made
// before the old one is destroyed, so a failure leaves the entry as it was.
bool AcceleratedRenderer::Upload(Uploaded& u, const Texture& source, std::string& error) {
    bool opaque = false;
    SDL_Texture* handle = Make(source.Pixels().data(), source.Width(), source.Height(), opaque, error);
    if (!handle) return false;
    if (u.handle) Sdl().SDL_DestroyTexture(u.handle);
    u.handle = handle;
    u.width = source.Width();
    u.height = source.Height();
    u.opaque = opaque;
    // Must match the linear filter that Make sets, or SetFilter would skip a change that is
    // needed.
    u.nearest = false;
    u.cells.clear();
    u.cellColumns = u.cellRows = 0;
    // Smaller pictures keep an empty cell list, which makes PlaceQuad treat them as one whole
    // quad.
    if (u.width * u.height >= CellPictureArea) {
        const int w = u.width, h = u.height;
        // Rounded up, so a last column or row narrower than CellSide still gets a cell.
        u.cellColumns = (w + CellSide - 1) / CellSide;
        u.cellRows = (h + CellSide - 1) / CellSide;
        u.cells.assign(static_cast<size_t>(u.cellColumns) * u.cellRows, ClearCell);
        const uint32_t* px = source.Pixels().data();
        for (int cy = 0; cy < u.cellRows; ++cy)
            for (int cx = 0; cx < u.cellColumns; ++cx) {
                // The area looked at is one texel larger on each side than the cell, because
                // linear filtering mixes in the neighbouring texels at its edges. An opaque cell
                // next to a clear texel would otherwise be drawn without the blending its edge
                // needs.
                const int x0 = std::max(0, cx * CellSide - 1), x1 = std::min(w, (cx + 1) * CellSide + 1);
                const int y0 = std::max(0, cy * CellSide - 1), y1 = std::min(h, (cy + 1) * CellSide + 1);
                bool any = false, all = true;
                // Stops after a row once both a visible and a not fully opaque texel have been
                // seen, as the cell is then mixed whatever follows.
                for (int y = y0; y < y1 && (all || !any); ++y)
                    for (int x = x0; x < x1; ++x) {
                        const uint32_t a = px[static_cast<size_t>(y) * w + x] & 255;
                        any = any || a != 0;
                        all = all && a == 255;
                    }
                u.cells[static_cast<size_t>(cy) * u.cellColumns + cx] = all ? OpaqueCell : (any ? MixedCell : ClearCell);
            }
    }
    return true;
}

// Starts a redraw and returns at once; Find collects the result in a later call. The size scales
// with the density asked for relative to the one the pictures were made for: an exact width of 100
// at dx 3 and picture density 2 gives 150 texels, and at least 1.
void AcceleratedRenderer::StartRedraw(Uploaded& u, const std::shared_ptr<Texture>& texture, float dx, float dy) {
    // The same picture drawn for the window's density, on a worker.
    const int w = std::max(1, static_cast<int>(std::lround(texture->ExactWidth() * dx / _pictureDensity)));
    const int h = std::max(1, static_cast<int>(std::lround(texture->ExactHeight() * dy / _pictureDensity)));
    // The density is noted with the job, since the window may have another one by the time it is
    // done.
    u.redrawX = dx;
    u.redrawY = dy;
    // The lambda holds its own reference to the texture, so the source outlives the work, and it
    // makes no SDL calls, which stay on the drawing thread.
    u.redraw = std::async(std::launch::async, [texture, w, h]() -> std::shared_ptr<Texture> {
        // An exception left to the future would be thrown again by get() on the drawing thread.
        // Null instead tells Find to keep the present upload.
        try {
            auto sharper = texture->RedrawAt(w, h);
            if (sharper) sharper->Pixels();   // loaded here, not on the drawing thread
            return sharper;
        } catch (const std::exception& e) {
            Log::Warning("[Window] cannot draw " + texture->Name() + " again at " + std::to_string(w) + " x " +
                         std::to_string(h) + ": " + e.what());
            return nullptr;
        }
    });
}

// Returns the upload to draw a texture with, bringing it up to date first. A new or changed
// texture is uploaded at once, while a sharper version arrives some frames later and the present
// upload is shown until then. Null means an upload failed and `error` says why.
AcceleratedRenderer::Uploaded* AcceleratedRenderer::Find(const std::shared_ptr<Texture>& texture, std::string& error) {
    Uploaded& u = _textures[texture->Id()];
    // Drawn again only where that gives it another size in texels.
    const bool redrawn =
        texture->CanRedraw() &&
        (std::lround(texture->ExactWidth() * _uploadX / _pictureDensity) != texture->Width() ||
         std::lround(texture->ExactHeight() * _uploadY / _pictureDensity) != texture->Height());
    // Density 0 stands for the texture's own pixels, here and in densityX and densityY.
    const float wantX = redrawn ? _uploadX : 0, wantY = redrawn ? _uploadY : 0;
    if (!u.handle || u.version != texture->Version()) {
        // New or changed: its own pixels at once.
        if (u.redraw.valid()) u.redraw.wait();
        // A redraw of the old contents is dropped, so that it cannot replace the new version
        // later.
        u.redraw = {};
        u.source = texture;
        u.version = texture->Version();
        u.densityX = u.densityY = 0;
        if (!Upload(u, *texture, error)) {
            // Removes the entry, which may have just been created by the lookup above. `u` refers
            // to nothing after this.
            _textures.erase(texture->Id());
            return nullptr;
        }
        texture->DropPixels();   // kept once, in the upload
    }
    if (u.densityX == wantX && u.densityY == wantY) return &u;
    // A sharper picture is shown but the present density no longer calls for one: back to the
    // texture's own pixels.
    if (!redrawn) {
        if (u.redraw.valid()) u.redraw.wait();
        u.redraw = {};
        u.densityX = u.densityY = 0;
        return Upload(u, *texture, error) ? &u : nullptr;
    }
    if (!u.redraw.valid()) {
        StartRedraw(u, texture, wantX, wantY);
        return &u;
    }
    // A picture drawn for an older density (the window was resized meanwhile)
    // is shown too, being nearer than what is shown; then one for the density now is started.
    if (u.redraw.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return &u;
    // get() leaves the future invalid, which frees the slot for the next StartRedraw.
    auto sharper = u.redraw.get();
    u.densityX = u.redrawX;   // also when it could not be drawn: the upload as it is stays
    u.densityY = u.redrawY;
    if (sharper && !Upload(u, *sharper, error)) return nullptr;
    if (u.densityX != wantX || u.densityY != wantY) StartRedraw(u, texture, wantX, wantY);
    return &u;
}

// Sends the collected triangles to SDL in one call. The lists are emptied even when the call
// fails, so a failed batch is not sent again.
bool AcceleratedRenderer::Flush(std::string& error) {
    if (_indices.empty()) return true;
    int r = Sdl().SDL_RenderGeometry(_renderer, _batchTexture, _vertices.data(), static_cast<int>(_vertices.size()),
                               _indices.data(), static_cast<int>(_indices.size()));
    _vertices.clear();
    _indices.clear();
    if (r != 0) {
        error = std::string("cannot draw: ") + Sdl().SDL_GetError();
        return false;
    }
    return true;
}

// Converts the quad's region from fractions to texels of the upload, not of the source texture: a
// region starting at 0.25 starts at texel 128 in an upload 512 wide. The cells are counted in the
// same texels, so the two stay aligned after a redraw at another size.
AcceleratedRenderer::TexelMap::TexelMap(const Quad& q, const RenderItem& item)
    : rx(q.uv.x * q.texture->width), ry(q.uv.y * q.texture->height), rw(q.uv.width * q.texture->width),
      rh(q.uv.height * q.texture->height), x0(q.x0), y0(q.y0), x1(q.x1), y1(q.y1), flipX(item.flipX),
      flipY(item.flipY) {}

// Cuts a cell down to the part inside the sprite's region and gives its place in the window. The
// negated comparisons also count a NaN size as empty.
AcceleratedRenderer::CellPlace AcceleratedRenderer::PlaceOf(const Quad& q, const RenderItem& item, int column,
                                                            int row) const {
    const TexelMap m(q, item);
    CellPlace p{};
    p.tx0 = std::max(m.rx, static_cast<float>(column * CellSide));
    p.tx1 = std::min(m.rx + m.rw, static_cast<float>((column + 1) * CellSide));
    p.ty0 = std::max(m.ry, static_cast<float>(row * CellSide));
    p.ty1 = std::min(m.ry + m.rh, static_cast<float>((row + 1) * CellSide));
    p.empty = !(p.tx1 > p.tx0) || !(p.ty1 > p.ty0) || !(m.rw > 0) || !(m.rh > 0);
    if (p.empty) return p;
    // A flipped item maps the cell's left texel to the right on screen, so the ends are put in
    // order here for the cover tests.
    p.x0 = std::min(m.X(p.tx0), m.X(p.tx1));
    p.x1 = std::max(m.X(p.tx0), m.X(p.tx1));
    p.y0 = std::min(m.Y(p.ty0), m.Y(p.ty1));
    p.y1 = std::max(m.Y(p.ty0), m.Y(p.ty1));
    return p;
}

bool AcceleratedRenderer::UseBatch(SDL_Texture* texture, bool blend, std::string& error) {
    const SDL_BlendMode mode = blend ? PremultipliedBlend() : SDL_BLENDMODE_NONE;
    // Begin leaves the batch texture null, so the first quad of a frame takes the path below with
    // nothing to flush.
    if (texture == _batchTexture && static_cast<int>(mode) == _batchBlend) return true;
    // Quads already collected belong to the old texture and blend mode, so they must go out before
    // either changes.
    if (!Flush(error)) return false;
    _batchTexture = texture;
    _batchBlend = static_cast<int>(mode);
    // Taken with each draw as it is queued.
    Sdl().SDL_SetTextureBlendMode(texture, mode);
    return true;
}

void AcceleratedRenderer::AddQuad(const float (&x)[4], const float (&y)[4], const float (&u)[4], const float (&v)[4],
                                  const SDL_Color& color) {
    const int base = static_cast<int>(_vertices.size());
    // The quad's area (shoelace formula).
    double twice = 0;
    // The sum is twice the signed area: a 10 by 4 rectangle gives 80 either way round, and half
    // its absolute value, 40, is counted. Parts outside the window are counted too.
    for (int k = 0; k < 4; ++k) twice += double(x[k]) * y[(k + 1) % 4] - double(x[(k + 1) % 4]) * y[k];
    _pixelsDrawn += std::fabs(twice) / 2;
    for (int k = 0; k < 4; ++k) {
        SDL_Vertex vertex;
        vertex.position = {x[k], y[k]};
        vertex.color = color;
        vertex.tex_coord = {u[k], v[k]};
        _vertices.push_back(vertex);
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2; the corners must therefore
    // come in order around the quad.
    for (int k : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + k);
}

// Prepares one frame: resets the batch, clears the window where needed and fills `g`. When there
// is nothing to see it succeeds with `g.seen` false and the scale unset, and Draw then stops.
bool AcceleratedRenderer::Begin(const Rect* view, const Letterbox& box, FrameGeometry& g, std::string& error) {
    if (!_white && !Usable(error)) return false;
    // Done before PlaceQuads, whose quads point into _textures; erasing an entry after that would
    // leave them dangling.
    if (++_framesDrawn % 120 == 0) ReleaseUnused();
    // Separate factors for each axis, since the box need not have the view's exact proportions.
    _uploadX = box.Empty() ? 1 : static_cast<float>(box.Width()) / Input::ViewWidth;
    _uploadY = box.Empty() ? 1 : static_cast<float>(box.Height()) / Input::ViewHeight;
    _pixelsDrawn = 0;
    _vertices.clear();
    _indices.clear();
    _batchTexture = nullptr;

    int outW = 0, outH = 0;
    Sdl().SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    g.bars = box.Empty() || box.X() > 0 || box.Y() > 0 || box.Width() < outW || box.Height() < outH;
    g.seen = !box.Empty() && view && view->width > 0 && view->height > 0;
    Sdl().SDL_RenderSetClipRect(_renderer, nullptr);
    Sdl().SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    // With no bars the view fills the whole output and is painted over later, so the clear can be
    // left out.
    if (g.bars || !g.seen) {
        Sdl().SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        if (Sdl().SDL_RenderClear(_renderer) != 0) {
            error = std::string("cannot clear the window: ") + Sdl().SDL_GetError();
            return false;
        }
    }
    if (!g.seen) return true;
    // Window pixels per world unit: a box 1200 wide over a view 6 units wide gives 200.
    g.sx = box.Width() / view->width;
    g.sy = box.Height() / view->height;
    g.ox = static_cast<float>(box.X());
    g.oy = static_cast<float>(box.Y());
    g.view = *view;
    return true;
}

// Finds the item's texture and, unless it is turned, its rectangle in the window. A sprite without
// a texture succeeds but stays unshown, while an item without a sprite is a plain coloured
// rectangle.
bool AcceleratedRenderer::PlaceQuad(const RenderItem& item, const FrameGeometry& g, Quad& q, std::string& error) {
    const float w = std::fabs(item.size.x), h = std::fabs(item.size.y);
    if (item.sprite) {
        const auto& t = item.sprite->GetTexture();
        if (!t) return true;
        q.texture = Find(t, error);
        if (!q.texture) return false;
        const Rect region = item.sprite->Region();
        // Divided by the texture's own size, which makes the region a fraction that also holds for
        // an upload redrawn at another size.
        q.uv = {region.x / t->Width(), region.y / t->Height(), region.width / t->Width(), region.height / t->Height()};
    } else {
        q.uv = {0, 0, 1, 1};
    }
    q.shown = true;
    // Half a turn about the centre covers the same rectangle, so 180 degrees counts as
    // axis-aligned here. Drawing by cells needs the picture upright as well, hence the second
    // angle taken modulo 360.
    float degrees = std::fmod(item.rotation, 180.0f);
    if (degrees < 0) degrees += 180.0f;
    q.axisAligned = degrees < 1e-3f || degrees > 180.0f - 1e-3f;
    float turn = std::fmod(item.rotation, 360.0f);
    if (turn < 0) turn += 360.0f;
    q.byCells = q.texture && !q.texture->cells.empty() && q.axisAligned && (turn < 1e-3f || turn > 360.0f - 1e-3f);
    if (!q.axisAligned) return true;
    // The y axis flips: the view's top edge lands on the box's top, and a lower world y gives a
    // larger window y.
    const float cx = g.ox + (item.center.x - g.view.x) * g.sx, cy = g.oy + (g.view.Top() - item.center.y) * g.sy;
    q.x0 = cx - w * g.sx / 2;
    q.x1 = cx + w * g.sx / 2;
    q.y0 = cy - h * g.sy / 2;
    q.y1 = cy + h * g.sy / 2;
    // Upright at its picture's own size within a pixel: exactly that size
    // from its left and top edges, so that each window pixel takes one texel
    // (as in the software renderer), never a texel twice or none.
    const bool upright = turn < 1e-3f || turn > 360.0f - 1e-3f;
    if (q.texture && upright) {
        const float rw = q.uv.width * q.texture->width, rh = q.uv.height * q.texture->height;
        if (std::fabs((q.x1 - q.x0) - rw) < 1 && std::fabs((q.y1 - q.y0) - rh) < 1) {
            q.x1 = q.x0 + rw;
            q.y1 = q.y0 + rh;
            q.snapped = true;
        }
    }
    return true;
}

// Places the items in list order, bottom to top, and finds the first one that needs drawing. Every
// visible item is placed before anything is drawn, so texture uploads are finished by then.
bool AcceleratedRenderer::PlaceQuads(const RenderList& list, const FrameGeometry& g, const Letterbox& box,
                                     size_t& first, bool& covered, std::string& error) {
    const auto& items = list.Items();
    _quads.assign(items.size(), Quad{});
    first = 0;
    covered = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const RenderItem& item = items[i];
        // Invisible and zero-sized items keep their default quad and need no texture. The negated
        // tests also drop NaN values.
        if (!(item.color.a > 0) || !(std::fabs(item.size.x) > 0) || !(std::fabs(item.size.y) > 0)) continue;
        Quad& q = _quads[i];
        if (!PlaceQuad(item, g, q, error)) return false;
        // The topmost quad covering the view opaquely: nothing under it shows.
        const bool opaque = item.color.a >= 1 && (!q.texture || q.texture->opaque);
        if (q.shown && q.axisAligned && opaque && q.x0 <= box.X() && q.y0 <= box.Y() &&
            q.x1 >= box.X() + box.Width() && q.y1 >= box.Y() + box.Height()) {
            // Later items lie on top, so the last match wins and `first` ends at the topmost
            // covering quad.
            first = i;
            covered = true;
        }
    }
    return true;
}

// Turns a span in pixels into a range of cover squares, lo up to but not including hi. A span from
// 0.5 to 3.5 squares gives 1 to 3 when squares must lie inside it, and 0 to 4 when touching is
// enough.
void AcceleratedRenderer::CoverSquares(float a, float b, int limit, int count, bool inside, int& lo, int& hi) {
    if (inside) {
        lo = static_cast<int>(std::ceil(a / CoverSide));
        // The last square may stick out past the view, so a span that reaches the view's edge
        // covers it too.
        hi = b >= limit ? count : static_cast<int>(std::floor(b / CoverSide));
    } else {
        lo = static_cast<int>(std::floor(a / CoverSide));
        hi = static_cast<int>(std::ceil(b / CoverSide));
    }
    lo = std::clamp(lo, 0, count);
    // hi is kept at lo or above, so a span outside the view gives an empty range.
    hi = std::clamp(hi, lo, count);
}

// Marks squares that lie wholly under opaque pixels. Rounding inward means a partly covered square
// stays unmarked, which costs some extra drawing but hides nothing that shows.
void AcceleratedRenderer::Cover(const Letterbox& box, const CellPlace& p) {
    int gx0, gx1, gy0, gy1;
    CoverSquares(p.x0 - box.X(), p.x1 - box.X(), box.Width(), _coverColumns, true, gx0, gx1);
    CoverSquares(p.y0 - box.Y(), p.y1 - box.Y(), box.Height(), _coverRows, true, gy0, gy1);
    for (int gy = gy0; gy < gy1; ++gy)
        for (int gx = gx0; gx < gx1; ++gx) _covered[static_cast<size_t>(gy) * _coverColumns + gx] = 1;
}

// True when each square the cell touches is marked. A cell beyond the grid touches none and so
// counts as hidden, which also drops what lies outside the view.
bool AcceleratedRenderer::HiddenUnder(const Letterbox& box, const CellPlace& p) const {
    int gx0, gx1, gy0, gy1;
    CoverSquares(p.x0 - box.X(), p.x1 - box.X(), box.Width(), _coverColumns, false, gx0, gx1);
    CoverSquares(p.y0 - box.Y(), p.y1 - box.Y(), box.Height(), _coverRows, false, gy0, gy1);
    for (int gy = gy0; gy < gy1; ++gy)
        for (int gx = gx0; gx < gx1; ++gx)
            if (!_covered[static_cast<size_t>(gy) * _coverColumns + gx]) return false;
    return true;
}

void AcceleratedRenderer::FindHiddenCells(const RenderList& list, const Letterbox& box, size_t first) {
    // From the top down: the cells drawn by cells that what lies above them
    // hides with opaque pixels over every square of the view they touch.
    _coverColumns = (box.Width() + CoverSide - 1) / CoverSide;
    _coverRows = (box.Height() + CoverSide - 1) / CoverSide;
    _covered.assign(static_cast<size_t>(_coverColumns) * _coverRows, 0);
    _hiddenCells.clear();
    const auto& items = list.Items();
    // Runs from the last item down to `first` inclusive; comparing before the decrement takes
    // effect keeps the unsigned index from wrapping at zero.
    for (size_t i = items.size(); i-- > first;) {
        Quad& q = _quads[i];
        if (!q.shown) continue;
        const RenderItem& item = items[i];
        const bool solid = item.color.a >= 1;
        if (!q.byCells) {
            // Whole quads are not tested for being hidden themselves; they just hide what lies
            // below them.
            if (q.axisAligned && solid && (!q.texture || q.texture->opaque))
                Cover(box, CellPlace{q.x0, q.y0, q.x1, q.y1, 0, 0, 0, 0, false});
            continue;
        }
        const Uploaded& t = *q.texture;
        // The flags of all pictures share one array, and this is where this quad's flags start.
        // The drawing step reads them through the same offset.
        q.hidden = _hiddenCells.size();
        _hiddenCells.resize(q.hidden + t.cells.size(), 0);
        for (int row = 0; row < t.cellRows; ++row)
            for (int col = 0; col < t.cellColumns; ++col) {
                const CellPlace p = PlaceOf(q, item, col, row);
                if (!p.empty && HiddenUnder(box, p))
                    _hiddenCells[q.hidden + static_cast<size_t>(row) * t.cellColumns + col] = 1;
            }
        // Its own squares are marked after all its cells have been tested, or the picture would
        // hide itself. A translucent tint hides nothing below it.
        if (!solid) continue;
        for (int row = 0; row < t.cellRows; ++row)
            for (int col = 0; col < t.cellColumns; ++col) {
                const size_t at = static_cast<size_t>(row) * t.cellColumns + col;
                // A hidden cell lies on squares that are marked already, so covering them again
                // would add nothing.
                if (t.cells[at] != OpaqueCell || _hiddenCells[q.hidden + at]) continue;
                const CellPlace p = PlaceOf(q, item, col, row);
                if (!p.empty) Cover(box, p);
            }
    }
}

bool AcceleratedRenderer::SetFilter(const Quad& q, std::string& error) {
    // Upright at the picture's own size: whole texels, as the software renderer takes them.
    const bool nearest = q.axisAligned && std::fabs((q.x1 - q.x0) - q.uv.width * q.texture->width) < 1 &&
                         std::fabs((q.y1 - q.y0) - q.uv.height * q.texture->height) < 1;
    if (nearest == q.texture->nearest) return true;
    // The filter applies at once, also to draws still queued: those go first.
    if (!Flush(error)) return false;
    // Flush has just handed the triangles to SDL, which may still hold them in its own queue; this
    // empties that queue before the filter changes.
    Sdl().SDL_RenderFlush(_renderer);
    Sdl().SDL_SetTextureScaleMode(q.texture->handle, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    q.texture->nearest = nearest;
    return true;
}

bool AcceleratedRenderer::DrawCellRow(const Quad& q, const RenderItem& item, const TexelMap& m, int row, int c0,
                                      int c1, bool blended, bool& batched, const SDL_Color& color,
                                      std::string& error) {
    const Uploaded& t = *q.texture;
    // Says whether a cell belongs to the present pass: opaque cells under a solid tint go to the
    // unblended pass, other visible cells to the blended one, clear and hidden cells to neither.
    auto inPass = [&](int col) {
        const size_t at = static_cast<size_t>(row) * t.cellColumns + col;
        const uint8_t kind = t.cells[at];
        if (kind == ClearCell || _hiddenCells[q.hidden + at]) return false;
        const bool solid = kind == OpaqueCell && item.color.a >= 1;
        return solid != blended;
    };
    const float ty0 = std::max(m.ry, static_cast<float>(row * CellSide));
    const float ty1 = std::min(m.ry + m.rh, static_cast<float>((row + 1) * CellSide));
    for (int col = c0; col < c1;) {
        if (!inPass(col)) {
            ++col;
            continue;
        }
        int end = col + 1;
        while (end < c1 && inPass(end)) ++end;
        // The run's ends are cut to the sprite's region, so neighbouring sprites on the same
        // picture do not show.
        const float tx0 = std::max(m.rx, static_cast<float>(col * CellSide));
        const float tx1 = std::min(m.rx + m.rw, static_cast<float>(end * CellSide));
        col = end;
        if (!(tx1 > tx0) || !(ty1 > ty0)) continue;
        // The batch is switched when the first run turns up, so a pass with no cells does not
        // break the batch. The flag is shared by the rows of a pass.
        if (!batched) {
            if (!UseBatch(t.handle, blended, error)) return false;
            batched = true;
        }
        // A flip is already in the mapping: xa may lie right of xb, while the texture coordinates
        // keep their order.
        const float xa = m.X(tx0), xb = m.X(tx1), ya = m.Y(ty0), yb = m.Y(ty1);
        const float ua = tx0 / t.width, ub = tx1 / t.width, va = ty0 / t.height, vb = ty1 / t.height;
        AddQuad({xa, xb, xb, xa}, {ya, ya, yb, yb}, {ua, ub, ub, ua}, {va, va, vb, vb}, color);
    }
    return true;
}

bool AcceleratedRenderer::DrawByCells(const Quad& q, const RenderItem& item, const SDL_Color& color,
                                      std::string& error) {
    // By cells: the clear ones are left out, the opaque ones drawn without
    // blending, runs of alike cells along a row as one quad.
    const Uploaded& t = *q.texture;
    const TexelMap m(q, item);
    if (!(m.rw > 0) || !(m.rh > 0)) return true;
    // The cells the region touches: one reaching from 1.5 to 3.2 cells gives 1 up to but not
    // including 4.
    const int c0 = std::clamp(static_cast<int>(std::floor(m.rx / CellSide)), 0, t.cellColumns);
    const int c1 = std::clamp(static_cast<int>(std::ceil((m.rx + m.rw) / CellSide)), 0, t.cellColumns);
    const int r0 = std::clamp(static_cast<int>(std::floor(m.ry / CellSide)), 0, t.cellRows);
    const int r1 = std::clamp(static_cast<int>(std::ceil((m.ry + m.rh) / CellSide)), 0, t.cellRows);
    // Opaque cells first, then blended ones, so that blending changes at most once within the
    // picture. The order does not alter the result, as cells of one picture do not overlap.
    for (int pass = 0; pass < 2; ++pass) {
        bool batched = false;
        for (int row = r0; row < r1; ++row)
            if (!DrawCellRow(q, item, m, row, c0, c1, pass == 1, batched, color, error)) return false;
    }
    return true;
}

// Places the four corners one by one, at any angle. Upright quads that were not snapped to their
// picture's size come here too.
void AcceleratedRenderer::AddTurned(const Quad& q, const RenderItem& item, const FrameGeometry& g,
                                    const SDL_Color& color) {
    const float radians = item.rotation * DegreesToRadians;
    const float c = std::cos(radians), s = std::sin(radians);
    const float w = std::fabs(item.size.x), h = std::fabs(item.size.y);
    // Corners from the top-left, clockwise on screen: local (x, y) with y up.
    const float lx[4] = {-w / 2, w / 2, w / 2, -w / 2}, ly[4] = {h / 2, h / 2, -h / 2, -h / 2};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    float px[4], py[4], pu[4], pv[4];
    for (int k = 0; k < 4; ++k) {
        // Turned counter-clockwise with y up, then mapped to the window: at 90 degrees the
        // top-left corner (-w/2, h/2) moves to (-h/2, -w/2).
        const float wx = item.center.x + c * lx[k] - s * ly[k];
        const float wy = item.center.y + s * lx[k] + c * ly[k];
        float u = us[k], v = vs[k];
        if (item.flipX) u = 1 - u;
        if (item.flipY) v = 1 - v;
        px[k] = g.ox + (wx - g.view.x) * g.sx;
        py[k] = g.oy + (g.view.Top() - wy) * g.sy;
        pu[k] = q.uv.x + u * q.uv.width;
        pv[k] = q.uv.y + v * q.uv.height;
    }
    AddQuad(px, py, pu, pv, color);
}

bool AcceleratedRenderer::DrawQuad(const Quad& q, const RenderItem& item, const FrameGeometry& g,
                                   std::string& error) {
    // Before any vertex of this quad is added, because changing the filter flushes the batch.
    if (q.texture && !SetFilter(q, error)) return false;
    // Premultiplied tint.
    const float a = Clamp01(item.color.a);
    // SDL multiplies texel and vertex colour, and the product of two premultiplied colours is
    // premultiplied again. Red 1 at alpha 0.5 is passed as 128 with alpha 128.
    const SDL_Color color{Byte(item.color.r * a), Byte(item.color.g * a), Byte(item.color.b * a), Byte(a)};
    if (q.byCells) return DrawByCells(q, item, color, error);
    const bool opaque = item.color.a >= 1 && (!q.texture || q.texture->opaque);
    if (!UseBatch(q.texture ? q.texture->handle : _white, !opaque, error)) return false;
    if (!q.snapped) {
        AddTurned(q, item, g, color);
        return true;
    }
    float u0 = q.uv.x, u1 = q.uv.x + q.uv.width, v0 = q.uv.y, v1 = q.uv.y + q.uv.height;
    // Swapping the texture coordinates mirrors the picture and leaves the rectangle where it is.
    if (item.flipX) std::swap(u0, u1);
    if (item.flipY) std::swap(v0, v1);
    AddQuad({q.x0, q.x1, q.x1, q.x0}, {q.y0, q.y0, q.y1, q.y1}, {u0, u1, u1, u0}, {v0, v0, v1, v1}, color);
    return true;
}

// Draws the frame but does not present it. False means a step failed, with the reason in `error`,
// and the frame may be partly drawn.
bool AcceleratedRenderer::Draw(const RenderList& list, const Rect* view, Color background, const Letterbox& box,
                               std::string& error) {
    FrameGeometry g;
    if (!Begin(view, box, g, error)) return false;
    if (!g.seen) return true;
    size_t first = 0;
    bool covered = false;
    if (!PlaceQuads(list, g, box, first, covered, error)) return false;

    const SDL_Rect clip{box.X(), box.Y(), box.Width(), box.Height()};
    // Without bars the box fills the output, so clipping is needed only when there is something
    // around it to protect.
    if (g.bars) Sdl().SDL_RenderSetClipRect(_renderer, &clip);
    // The background would be painted over completely when a quad covers the view, so that fill is
    // saved.
    if (!covered) {
        Sdl().SDL_SetRenderDrawColor(_renderer, Byte(background.r), Byte(background.g), Byte(background.b), 255);
        if (Sdl().SDL_RenderFillRect(_renderer, &clip) != 0) {
            error = std::string("cannot fill the view: ") + Sdl().SDL_GetError();
            return false;
        }
        first = 0;
    }
    // Needs the placed quads and has to run before drawing, since DrawCellRow reads its flags.
    FindHiddenCells(list, box, first);
    const auto& items = list.Items();
    for (size_t i = first; i < items.size(); ++i)
        if (_quads[i].shown && !DrawQuad(_quads[i], items[i], g, error)) return false;
    // The last batch is still waiting here, as nothing after it has forced it out.
    if (!Flush(error)) return false;
    Sdl().SDL_RenderSetClipRect(_renderer, nullptr);
    return true;
}

} // namespace Engine
