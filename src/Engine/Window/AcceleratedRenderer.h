#pragma once
// Draws a frame's render list straight into the window through an SDL
// renderer, at the window's real pixel size. Every texture is uploaded once
// (again when it changes), premultiplied; every quad becomes textured geometry
// with its tint and alpha, in the list's order, clipped to the letterbox; plain
// quads use a white texel. As in the software renderer, a quad shown upright
// at its picture's own size takes whole texels (nearest), others are sampled
// bilinearly; opaque quads are drawn without blending, and what lies under the
// topmost quad covering the whole view with opaque pixels is not drawn at all.
// Pictures that can be drawn again at another size (Texture::CanRedraw) are
// uploaded at the letterbox's exact pixel density (across and down), and
// drawn again when that density changes, so that at every window size a
// picture shown upright at its own size takes whole texels and is as sharp as
// in a small window. Drawing a picture again happens on a worker thread, the
// picture as it was shown meanwhile, so that resizing the window never stalls a frame.
#include "Engine/Core/Math.h"
#include "Engine/Render/RenderList.h"
#include "Engine/Window/Letterbox.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Color;

namespace Engine {

class Texture;

class AcceleratedRenderer {
public:
    // `pictureDensity`: the pixel density the scene's pictures are made at.
    AcceleratedRenderer(SDL_Renderer* renderer, float pictureDensity);
    ~AcceleratedRenderer();
    AcceleratedRenderer(const AcceleratedRenderer&) = delete;
    AcceleratedRenderer& operator=(const AcceleratedRenderer&) = delete;

    // The pixel density the scene's pictures are made at from now on.
    void SetPictureDensity(float density) { _pictureDensity = density > 0 ? density : 1; }

    // Whether the renderer draws this way at all (premultiplied blending); the reason when not.
    bool Usable(std::string& reason);

    // Clears the output to black, fills the letterbox with `background` and
    // draws the list seen through `view` (nullptr: the view stays black).
    // False, with `error` set, when the renderer fails.
    bool Draw(const RenderList& list, const Rect* view, Color background, const Letterbox& box, std::string& error);

    // Forgets every uploaded texture (the renderer lost them, or goes away).
    void DropTextures();
    // Forgets uploaded textures whose Texture no longer exists.
    void ReleaseUnused();
    size_t UploadedTextureCount() const { return _textures.size(); }
    // Window pixels the last frame's quads covered, counted once for each quad
    // (software GL spends its time per such pixel).
    double PixelsDrawn() const { return _pixelsDrawn; }
    // Pictures being drawn again for the window's density now.
    size_t PendingRedraws() const;
    // The pixel density pictures are uploaded at now (across): the letterbox's.
    float UploadDensity() const { return _uploadX; }
    // The letterbox's pixel density across (its width over the view's), from 1/4 to 8.
    static float DensityFor(const Letterbox& box);

private:
    struct Uploaded {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        float densityX = 0, densityY = 0;   // upload density it was made for (0: as it is)
        SDL_Texture* handle = nullptr;
        int width = 0, height = 0;   // of the upload
        bool opaque = false;         // every texel fully opaque
        bool nearest = false;        // the scale mode set now
        // The picture in cells of CellSide texels, row by row: what each cell
        // and the texels around it hold (see CellKind). Large pictures that
        // are mostly clear (clouds, a skyline) are drawn cell by cell, so
        // that the clear cells cost nothing and the opaque ones no blending.
        int cellColumns = 0, cellRows = 0;
        std::vector<uint8_t> cells;
        // The picture being drawn again for (redrawX, redrawY) on a worker;
        // the upload above is shown until it is done.
        std::future<std::shared_ptr<Texture>> redraw;
        float redrawX = 0, redrawY = 0;
    };
    // One quad of the list on its way to the window.
    struct Quad {
        Uploaded* texture = nullptr;   // nullptr: plain
        Rect uv;
        bool shown = false;                     // drawn at all
        bool axisAligned = false;
        bool byCells = false;                   // upright, of a picture drawn by cells
        bool snapped = false;                   // upright at its picture's size: x1 - x0, y1 - y0 that size exactly
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // window pixels, when axis aligned
        size_t hidden = 0;                      // where its cells start in _hiddenCells, when by cells
    };
    // Where texels of an axis-aligned quad's texture region land in the window,
    // mirrored where the item is flipped: texel column X(rx) is the quad's left
    // edge (its right one when flipped), X(rx + rw) the other; Y likewise.
    struct TexelMap {
        float rx, ry, rw, rh;   // the region, in texels
        float x0, y0, x1, y1;   // the quad, in window pixels
        bool flipX, flipY;
        TexelMap(const Quad& q, const RenderItem& item);
        float X(float texel) const {
            const float f = (texel - rx) / rw;
            return flipX ? x1 - f * (x1 - x0) : x0 + f * (x1 - x0);
        }
        float Y(float texel) const {
            const float f = (texel - ry) / rh;
            return flipY ? y1 - f * (y1 - y0) : y0 + f * (y1 - y0);
        }
    };
    // The window pixels of texture cell (column, row) of a quad drawn by cells: [x0, x1) x [y0, y1).
    struct CellPlace {
        float x0, y0, x1, y1;   // window pixels, ordered
        float tx0, ty0, tx1, ty1;   // texels
        bool empty;
    };
    CellPlace PlaceOf(const Quad& q, const RenderItem& item, int column, int row) const;

    // A cell's texels with their neighbours one texel around (which a
    // bilinear sample may reach): all clear, all opaque, or some of both.
    enum CellKind : uint8_t { ClearCell, OpaqueCell, MixedCell };
    static constexpr int CellSide = 32;
    // Pictures at least this large (texels) upright are drawn by cells.
    static constexpr int CellPictureArea = 128 * 128;

    // How view coordinates become window pixels this frame.
    struct FrameGeometry {
        bool bars = false;   // the letterbox leaves bars
        bool seen = false;   // a view is shown
        float sx = 1, sy = 1, ox = 0, oy = 0;
        Rect view;
    };

    // The steps of a frame, in order.
    bool Begin(const Rect* view, const Letterbox& box, FrameGeometry& g, std::string& error);
    bool PlaceQuad(const RenderItem& item, const FrameGeometry& g, Quad& q, std::string& error);
    bool PlaceQuads(const RenderList& list, const FrameGeometry& g, const Letterbox& box, size_t& first,
                    bool& covered, std::string& error);
    void FindHiddenCells(const RenderList& list, const Letterbox& box, size_t first);
    bool DrawQuad(const Quad& q, const RenderItem& item, const FrameGeometry& g, std::string& error);
    bool SetFilter(const Quad& q, std::string& error);
    bool DrawByCells(const Quad& q, const RenderItem& item, const SDL_Color& color, std::string& error);
    bool DrawCellRow(const Quad& q, const RenderItem& item, const TexelMap& m, int row, int c0, int c1, bool blended,
                     bool& batched, const SDL_Color& color, std::string& error);
    void AddTurned(const Quad& q, const RenderItem& item, const FrameGeometry& g, const SDL_Color& color);
    // Squares [lo, hi) of the cover grid along one axis that [a, b) (view
    // pixels) covers whole (`inside`), or touches.
    static void CoverSquares(float a, float b, int limit, int count, bool inside, int& lo, int& hi);
    void Cover(const Letterbox& box, const CellPlace& p);
    bool HiddenUnder(const Letterbox& box, const CellPlace& p) const;

    Uploaded* Find(const std::shared_ptr<Texture>& texture, std::string& error);
    void StartRedraw(Uploaded& u, const std::shared_ptr<Texture>& texture, float densityX, float densityY);
    // Adds the quad's corners (window pixels, clockwise from the top left) and texture coordinates.
    void AddQuad(const float (&x)[4], const float (&y)[4], const float (&u)[4], const float (&v)[4], const SDL_Color& color);
    bool UseBatch(SDL_Texture* texture, bool blend, std::string& error);
    SDL_Texture* Make(const uint32_t* straightRgba, int width, int height, bool& opaque, std::string& error);
    bool Upload(Uploaded& u, const Texture& source, std::string& error);
    bool Flush(std::string& error);

    SDL_Renderer* _renderer;
    float _pictureDensity;
    float _uploadX = 0, _uploadY = 0;   // the letterbox's density across and down
    std::unordered_map<uint64_t, Uploaded> _textures;
    SDL_Texture* _white = nullptr;
    SDL_Texture* _batchTexture = nullptr;
    int _batchBlend = 0;   // an SDL_BlendMode
    std::vector<Quad> _quads;
    // Cells of the quads drawn by cells that opaque cells and quads above them
    // hide; and which squares of CoverSide pixels of the view those cover.
    static constexpr int CoverSide = 16;
    std::vector<uint8_t> _hiddenCells;
    std::vector<uint8_t> _covered;
    int _coverColumns = 0, _coverRows = 0;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    uint64_t _framesDrawn = 0;
    double _pixelsDrawn = 0;
};

} // namespace Engine
