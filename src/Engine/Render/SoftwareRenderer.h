#pragma once
// Draws a frame's quads into a FrameBuffer on the CPU: textured or plain
// quads with tint, alpha blending, flips and rotation. Headless runs, the
// window and screenshots all draw through it, so they show the same pixels.
//
// A pixel belongs to a quad when its centre lies inside it. Quads drawn at
// their texture's own size (within a pixel) and not rotated take whole texels
// (nearest sampling, with row copies for opaque runs and fills for opaque runs
// of one colour); scaled or rotated quads
// are sampled bilinearly with their edge texels clamped. Textures are kept
// converted to premultiplied words until their Texture changes or goes away.
// The frame is cleared to the background only when no opaque item covers it
// whole; items under the topmost such cover are not drawn at all, and of
// upright items at their picture's size, the parts of rows that such items
// above them hide with opaque texels are left out (a few such parts a row).
//
// With a picture scale other than 1 (SetPictureScale: a frame at another
// density than the pictures'), pictures that can be drawn again
// (Texture::CanRedraw) are drawn from a copy made at that scale, on a worker
// thread; the picture as it was is shown until that copy is ready.
#include "Engine/Render/FrameBuffer.h"
#include "Engine/Render/RenderList.h"

#include <cstdint>
#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class SoftwareRenderer {
public:
    // A tint as multipliers from 0 to 256 of the premultiplied channels.
    struct Tint {
        uint32_t r = 256, g = 256, b = 256, a = 256;
        bool Identity() const { return r == 256 && g == 256 && b == 256 && a == 256; }
    };

    struct Stats {
        size_t drawn = 0;    // quads that covered at least one pixel
        size_t culled = 0;   // quads outside the frame (or fully transparent)
    };

    // Fills `frame` with `background`, then draws the items in list order, the
    // world rectangle `view` filling the whole frame.
    void Draw(FrameBuffer& frame, const RenderList& list, const Rect& view, Color background);
    // Draws one more item over what the frame holds.
    void DrawItem(FrameBuffer& frame, const RenderItem& item, const Rect& view);

    const Stats& LastStats() const { return _stats; }
    // Forgets converted textures whose Texture no longer exists.
    void ReleaseUnused();
    size_t CachedTextureCount() const { return _textures.size(); }
    // Frame pixels per picture texel that redrawable pictures are drawn again
    // for (1: as they are), across and down: any scale, larger or smaller, so
    // that pictures shown upright at their own size take whole texels at every
    // frame size.
    void SetPictureScale(float scale) { SetPictureScale(scale, scale); }
    void SetPictureScale(float scaleX, float scaleY) {
        _pictureScaleX = scaleX > 0 ? scaleX : 1;
        _pictureScaleY = scaleY > 0 ? scaleY : 1;
    }
    float PictureScale() const { return _pictureScaleX; }
    // Pictures being drawn again for the picture scale now.
    size_t PendingRedraws() const;
    // Whether a picture that can be drawn again gives up its own pixels once
    // converted (Texture::DropPixels), so that a window keeps each picture
    // once; off by default (headless screenshots read them).
    void SetDropSourcePixels(bool drop) { _dropSourcePixels = drop; }
    // Whether the parts of rows that opaque items above hide are left out (the frame is the same either way).
    void SetSkipHidden(bool skip) { _skipHidden = skip; }

private:
    struct RowSpan {
        int first = 0, end = 0;   // texels [first, end) of the row are not fully transparent
        bool opaque = false;      // every texel in the span is fully opaque
    };
    // A stretch of a texture row: texels [first, end), all opaque or to be blended
    // (clear stretches of a row are left out).
    struct Run {
        int first = 0, end = 0;
        bool opaque = false;
        bool same = false;   // opaque, and every texel the same word: filled rather than copied
        uint32_t word = 0;   // that word (kept here, so that a fill need not reach into the texels)
    };
    struct Prepared {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        int width = 0, height = 0;
        std::vector<uint32_t> words;   // premultiplied 0xAARRGGBB
        std::vector<RowSpan> rows;
        std::vector<Run> runs;            // every row's runs, row after row
        std::vector<uint32_t> rowRuns;    // where each row's runs start in `runs` (one more at the end)
        bool opaque = false;           // every texel fully opaque
        // Texels of `words` per texel of the source picture (above 1 when drawn again larger).
        float scaleX = 1, scaleY = 1;
        // The picture scale `words` were made for (0: the source as it is).
        float madeX = 0, madeY = 0;
        // The copy being drawn on a worker, for that scale; a copy for an
        // older scale is let finish (never waited for) and another started.
        std::future<std::shared_ptr<Texture>> redraw;
        float redrawX = 0, redrawY = 0;
    };
    // Fills `p` from `pixels` (straight RGBA) of `width` x `height` texels.
    static void Convert(Prepared& p, const Texture& pixels, const Texture& source);

    const Prepared& Prepare(const std::shared_ptr<Texture>& texture);
    // Whether the item fills every pixel of the frame with an opaque colour.
    bool CoversFrame(const FrameBuffer& frame, const RenderItem& item, const Rect& view);
    // Where an item upright at its picture's own size lands: frame columns
    // [ix0, ix1) show texels from column + shift, rows [iy0, iy1) texel rows TexelRow(y).
    struct Upright {
        int ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0, shift = 0;
        float y0 = 0, qh = 1;
        Rect region;
        int ty0 = 0, ty1 = 1;   // the region's texel rows, clamped
        bool flipY = false;
        int TexelRow(int y) const;
    };
    bool PlaceUpright(const FrameBuffer& frame, const RenderItem& item, const Rect& view, const Prepared& tex,
                      Upright& out);
    // The item's sprite region in texels of `tex`.
    static Rect RegionIn(const RenderItem& item, const Prepared& tex);
    void DrawAxisAligned(FrameBuffer& frame, const RenderItem& item, const Prepared* tex, float x0, float y0,
                         float x1, float y1, bool flipX, bool flipY);
    // The steps of an upright item: a plain quad; one texel row shown from
    // texel `first` on at frame column ix0, n columns; one stretch of a run.
    void DrawPlain(FrameBuffer& frame, const RenderItem& item, int ix0, int iy0, int ix1, int iy1);
    void DrawTexelRow(uint32_t* d, const Prepared& tex, int ty, int y, int first, int n, int ix0, bool plain,
                      const Tint& tint);
    static void DrawStretch(uint32_t* d, const uint32_t* src, int r0, int r1, int shift, const Run& r, bool plain,
                            const Tint& tint);
    // The texel (within [lo, hi)) a pixel centre `fromEdge` pixels past the
    // quad's edge takes, one texel a pixel from the region's start (its end when flipped).
    static int TexelAt(float fromEdge, float start, float length, bool flip, int lo, int hi);
    void DrawTransformed(FrameBuffer& frame, const RenderItem& item, const Prepared* tex, float cx, float cy,
                         float sx, float sy, float radians, bool flipX, bool flipY);

    std::unordered_map<uint64_t, Prepared> _textures;
    std::vector<int> _columns;   // scratch: texel column of each frame column
    Stats _stats;
    uint64_t _framesDrawn = 0;
    float _pictureScaleX = 1, _pictureScaleY = 1;
    // Starts drawing `texture` again for the picture scale (sx, sy) on a worker.
    static void StartRedraw(Prepared& p, const std::shared_ptr<Texture>& texture, float sx, float sy);
    bool _skipHidden = true;
    bool _dropSourcePixels = false;
    bool _frozen = false;   // while a frame is drawn: prepared textures stay as they are
    // Columns of one frame row that items above hide: up to HiddenParts
    // stretches [first, second), apart from each other and in order. Where
    // more are found, the longest are kept.
    static constexpr int HiddenParts = 4;
    struct HiddenRow {
        int count = 0;
        std::pair<int, int> parts[HiddenParts];
        // Adds the hidden columns [first, end), joining the stretches it meets or touches.
        void Add(int first, int end);
    };
    // Per frame row, what items above hide; each item's copy of it (from its
    // first row) while the frame is drawn.
    std::vector<HiddenRow> _covers, _hideRows;
    struct Hide {
        int at = -1, iy0 = 0, iy1 = 0;
    };
    std::vector<Hide> _hideOf;
    const Hide* _hide = nullptr;   // the item being drawn's
};

} // namespace Engine
