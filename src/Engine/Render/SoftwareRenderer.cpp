/*
 * Draws a sorted list of quads into a frame of premultiplied words. Draw brings the textures up to
 * date through Prepare, freezes them, looks for an opaque item that fills the frame, notes from
 * the top item down which columns are hidden, and then draws from the bottom up. DrawItem sends a
 * quad to DrawAxisAligned, which takes texels one to one, or to DrawTransformed, which samples
 * turned quads and, by way of DrawAxisAligned, scaled ones. The freeze and the hidden rows hold
 * for one Draw call, so these steps must keep their order.
 */
#include "Engine/Render/SoftwareRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {
namespace {

constexpr float DegreesToRadians = 3.14159265358979f / 180.0f;
using Tint = SoftwareRenderer::Tint;

// Source over destination, both premultiplied 0xAARRGGBB, with exact rounding
// of the division by 255; two channels are computed in one word.
inline uint32_t Over(uint32_t s, uint32_t d) {
    // With 128 added, (x + (x >> 8)) >> 8 divides by 255 and rounds. A channel of 200 under a
    // source alpha of 128 has inv 127: 25400 + 128 = 25528, plus 99 is 25627, which shifts down to
    // 100. The largest sum, 65153 + 254, still fits a channel's 16 bits.
    uint32_t inv = 255 - (s >> 24);
    uint32_t rb = (d & 0x00FF00FFu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    // No channel carries into the next as long as s is premultiplied: its channels are at most
    // alpha, and the destination's share is at most 255 - alpha.
    return s + (rb | ag);
}

inline void Put(uint32_t& d, uint32_t s) {
    uint32_t a = s >> 24;
    if (a == 255) d = s;
    else if (a != 0) d = Over(s, d);
}

// Put for `count` words one after another: each source word over its
// destination word, four at a time where the processor has SSE2, with the
// same arithmetic (and a clear source word leaving its pixel as it is).
inline void PutAll(uint32_t* out, const uint32_t* src, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), full = _mm_set1_epi32(255);
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i alpha = _mm_srli_epi32(s, 24);
        // 255 - alpha in both 16-bit halves of each word, then for the four channels of two words.
        __m128i inv = _mm_sub_epi32(full, alpha);
        inv = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(inv, inv)), half);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(inv, inv)), half);
        // Channel * inv / 255, rounded as Over does.
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        const __m128i over = _mm_add_epi32(s, _mm_packus_epi16(lo, hi));
        // A word of alpha 0 must keep the destination as Put does, even if it holds colour bits
        // that the addition would have brought in.
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, over)));
    }
#endif
    for (; i < count; ++i) Put(out[i], src[i]);
}

Tint MakeTint(Color c) {
    // Factors run to 256, not 255, so that a shift by 8 at full strength leaves a texel unchanged.
    // Colour is multiplied by alpha to match the premultiplied texels: white at alpha 0.5 gives
    // 128 four times.
    auto m = [](float v) { return static_cast<uint32_t>(Clamp01(v) * 256.0f + 0.5f); };
    float a = Clamp01(c.a);
    return {m(c.r * a), m(c.g * a), m(c.b * a), m(a)};
}

inline uint32_t Apply(uint32_t s, const Tint& t) {
    // With a factor of 256, (v * 256 + 128) >> 8 is v again. The minimum holds colour at or below
    // alpha, which a tint component above 1 could otherwise break and make Over carry.
    uint32_t a = ((s >> 24) * t.a + 128) >> 8;
    uint32_t r = std::min(a, ((s >> 16 & 255) * t.r + 128) >> 8);
    uint32_t g = std::min(a, ((s >> 8 & 255) * t.g + 128) >> 8);
    uint32_t b = std::min(a, ((s & 255) * t.b + 128) >> 8);
    return a << 24 | r << 16 | g << 8 | b;
}

// a + (b - a) * f / 256 on every channel, f from 0 to 256.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t f) {
    // The weights add up to 256, so a channel's two products stay within 16 bits and cannot spill
    // into its neighbour. From 0 to 200 with f = 64 gives 50; two equal words give the same word
    // back.
    uint32_t nf = 256 - f;
    uint32_t rb = (((a & 0x00FF00FFu) * nf + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((a >> 8) & 0x00FF00FFu) * nf + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

inline int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Index of the first pixel whose centre is at or after `edge` (pixel i has its centre at i + 0.5).
inline int FirstCentreAtOrAfter(float edge, int limit) {
    // The clamp keeps a far-off edge from overflowing the int; callers cut the result to the
    // frame. Edge 2.5 gives pixel 2, edge 2.6 gives 3. As both ends of a half-open range use it, a
    // pixel centre on a shared edge goes to one of the two quads.
    float e = std::clamp(edge - 0.5f, -1.0f, static_cast<float>(limit) + 1.0f);
    return static_cast<int>(std::ceil(e));
}

// Narrows the pixel range [lo, hi) of one row to where 0 <= a + b * (i + 0.5) < 1.
void Narrow(float a, float b, int& lo, int& hi) {
    // A value that hardly changes along the row is inside for the whole row or for none of it, and
    // dividing by b would blow up.
    if (std::fabs(b) < 1e-12f) {
        if (!(a >= 0 && a < 1)) hi = lo;
        return;
    }
    // Where the value reaches 0 and 1, in the other order when b is negative. For a = -0.5 and b =
    // 0.1 that is 5 and 15, so pixels 5 to 14 stay. lo can end up above hi, which callers take as
    // empty.
    float p0 = -a / b, p1 = (1 - a) / b;
    lo = std::max(lo, FirstCentreAtOrAfter(std::min(p0, p1), hi));
    hi = std::min(hi, FirstCentreAtOrAfter(std::max(p0, p1), hi));
}

// The texel rectangle of a sprite's region, clamped to its texture: [x0, x1) x [y0, y1).
struct TexelBox {
    int x0, y0, x1, y1;
};

// Rounds outward and keeps at least one texel even for a region outside the texture, since the
// later index clamping needs a box that is not empty.
TexelBox RegionBox(const Rect& r, int width, int height) {
    TexelBox b;
    b.x0 = ClampInt(static_cast<int>(std::floor(r.x)), 0, width - 1);
    b.y0 = ClampInt(static_cast<int>(std::floor(r.y)), 0, height - 1);
    b.x1 = ClampInt(static_cast<int>(std::ceil(r.x + r.width)), b.x0 + 1, width);
    b.y1 = ClampInt(static_cast<int>(std::ceil(r.y + r.height)), b.y0 + 1, height);
    return b;
}

} // namespace

void SoftwareRenderer::Draw(FrameBuffer& frame, const RenderList& list, const Rect& view, Color background) {
    if (++_framesDrawn % 120 == 0) ReleaseUnused();
    _stats = {};
    const auto& items = list.Items();
    // Pictures drawn again come in here; the frame is then drawn from textures as they are.
    for (const RenderItem& item : items)
        if (item.sprite && item.sprite->GetTexture()) Prepare(item.sprite->GetTexture());
    // From here Prepare hands back what it has. A picture exchanged between the hiding pass and
    // the drawing would have other runs than those the hidden columns were taken from.
    _frozen = true;
    // Items under the last one that covers the whole frame with opaque pixels
    // cannot show: drawing starts at that one, over a frame left as it is.
    size_t first = 0;
    bool covered = false;
    // Searched from the top, so the first hit leaves the least to draw: with such an item at index
    // 3, items 0 to 2 are skipped and counted as culled.
    for (size_t i = items.size(); i-- > 0;) {
        if (CoversFrame(frame, items[i], view)) {
            first = i;
            covered = true;
            break;
        }
    }
    if (!covered) {
        background.a = 1;
        frame.Clear(background);
    }
    _stats.culled += first;
    _hideOf.assign(items.size(), Hide{});
    if (_skipHidden) {
        // From the top down: what the opaque rows of upright items hide of those under them.
        _covers.assign(static_cast<size_t>(frame.Height()), HiddenRow{});
        _hideRows.clear();
        for (size_t i = items.size(); i-- > first;) {
            const RenderItem& item = items[i];
            if (!item.sprite || !item.sprite->GetTexture()) continue;
            const Prepared& tex = Prepare(item.sprite->GetTexture());
            Upright u;
            if (!PlaceUpright(frame, item, view, tex, u)) continue;
            _hideOf[i] = {static_cast<int>(_hideRows.size()), u.iy0, u.iy1};
            // Copied before the item adds its own runs, so the rows hold what lies above the item
            // and not the item itself, which would otherwise hide its own pixels.
            _hideRows.insert(_hideRows.end(), _covers.begin() + u.iy0, _covers.begin() + u.iy1);
            if (!(item.color.a >= 1)) continue;
            for (int y = u.iy0; y < u.iy1; ++y) {
                const int ty = u.TexelRow(y);
                // The row's opaque runs within what the item shows, in frame columns.
                HiddenRow& c = _covers[y];
                for (uint32_t k = tex.rowRuns[ty]; k < tex.rowRuns[ty + 1]; ++k) {
                    const Run& r = tex.runs[k];
                    if (!r.opaque) continue;
                    // Texel columns become frame columns by subtracting shift: if column 100 shows
                    // texel 0, shift is -100 and a run from 10 to 50 covers columns 110 to 150.
                    const int ra = std::max(r.first - u.shift, u.ix0), rb = std::min(r.end - u.shift, u.ix1);
                    if (ra < rb) c.Add(ra, rb);
                }
            }
        }
    }
    for (size_t i = first; i < items.size(); ++i) {
        // DrawTexelRow reads this; null means that nothing is known to be hidden and the item is
        // drawn in full.
        _hide = _hideOf[i].at >= 0 ? &_hideOf[i] : nullptr;
        DrawItem(frame, items[i], view);
    }
    _hide = nullptr;
    _frozen = false;
}

// Keeps the stretches sorted and apart in a fixed number of places. With 0..10 and 20..30 stored,
// adding 10..20 touches both and leaves 0..30. Forgetting a stretch costs time but no pixels,
// since what lies under it is drawn and then painted over; a stretch too many would leave holes.
void SoftwareRenderer::HiddenRow::Add(int first, int end) {
    // The stretches before it, then those it meets or touches, which become one with it.
    int at = 0;
    while (at < count && parts[at].second < first) ++at;
    int past = at;
    while (past < count && parts[past].first <= end) {
        first = std::min(first, parts[past].first);
        end = std::max(end, parts[past].second);
        ++past;
    }
    if (past == at && count == HiddenParts) {
        // No room: the shortest stretch goes, the new one unless it is longer.
        int shortest = 0;
        for (int k = 1; k < count; ++k)
            if (parts[k].second - parts[k].first < parts[shortest].second - parts[shortest].first) shortest = k;
        if (end - first <= parts[shortest].second - parts[shortest].first) return;
        std::copy(parts + shortest + 1, parts + count, parts + shortest);
        --count;
        // The removed stretch lay before the insertion point, which moves down with the rest.
        if (shortest < at) --at;
        past = at;
    }
    // [at, past) become the one stretch.
    if (past == at) {
        std::copy_backward(parts + at, parts + count, parts + count + 1);
        ++count;
    } else {
        std::copy(parts + past, parts + count, parts + at + 1);
        count -= past - at - 1;
    }
    parts[at] = {first, end};
}

// Must stay the same mapping as in DrawAxisAligned, or rows would be hidden by other texels than
// the ones drawn.
int SoftwareRenderer::Upright::TexelRow(int y) const {
    return TexelAt(y + 0.5f - y0, region.y, region.height, flipY, ty0, ty1);
}

// Finds out whether the item will be drawn unturned, one texel a pixel and in unbroken columns,
// and where. Its tests mirror those of DrawItem and DrawAxisAligned and must change with them. On
// false the item neither hides anything nor has parts left out.
bool SoftwareRenderer::PlaceUpright(const FrameBuffer& frame, const RenderItem& item, const Rect& view,
                                    const Prepared& tex, Upright& out) {
    const float sx = frame.Width() / view.width, sy = frame.Height() / view.height;
    const float w = std::fabs(item.size.x) * sx, h = std::fabs(item.size.y) * sy;
    if (item.color.a <= 0 || !(w > 0) || !(h > 0) || !(sx > 0) || !(sy > 0) || item.flipX) return false;
    float degrees = std::fmod(item.rotation, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    if (!(degrees < 1e-3f || degrees > 360.0f - 1e-3f)) return false;
    // World y points up and frame y down, hence the distance from the view's top. At 62.5 pixels a
    // unit, y = 0 under a top of 6.4 lands at 400.
    const float cx = (item.center.x - view.x) * sx, cy = (view.Top() - item.center.y) * sy;
    const float x0 = cx - w / 2, y0 = cy - h / 2, x1 = cx + w / 2, y1 = cy + h / 2;
    const int W = frame.Width(), H = frame.Height();
    out.ix0 = std::max(0, FirstCentreAtOrAfter(x0, W));
    out.ix1 = std::min(W, FirstCentreAtOrAfter(x1, W));
    out.iy0 = std::max(0, FirstCentreAtOrAfter(y0, H));
    out.iy1 = std::min(H, FirstCentreAtOrAfter(y1, H));
    if (out.ix0 >= out.ix1 || out.iy0 >= out.iy1) return false;
    out.region = RegionIn(item, tex);
    const float qw = x1 - x0, qh = y1 - y0;
    if (std::fabs(qw - out.region.width) >= 1.0f || std::fabs(qh - out.region.height) >= 1.0f) return false;
    // The columns as DrawAxisAligned takes them: one texel after another.
    const TexelBox box = RegionBox(out.region, tex.width, tex.height);
    int first = 0;
    // A texel can repeat at the box's edge: a quad from 0.4 to 11 over texels 0 to 9 covers 11
    // pixel centres, and the last two both take texel 9. A single shift cannot describe that, so
    // the item is refused.
    for (int i = 0, n = out.ix1 - out.ix0; i < n; ++i) {
        const int tx = TexelAt(out.ix0 + i + 0.5f - x0, out.region.x, out.region.width, false, box.x0, box.x1);
        if (i == 0) first = tx;
        else if (tx != first + i) return false;
    }
    out.shift = first - out.ix0;
    out.y0 = y0;
    out.qh = qh;
    out.ty0 = box.y0;
    out.ty1 = box.y1;
    out.flipY = item.flipY;
    return true;
}

// A false answer costs drawing time and nothing else, so quarter turns get one, as do textures
// with a texel that is not opaque, even outside the region shown. A half turn passes, since it
// covers the same rectangle.
bool SoftwareRenderer::CoversFrame(const FrameBuffer& frame, const RenderItem& item, const Rect& view) {
    if (!(item.color.a >= 1) || !(view.width > 0) || !(view.height > 0)) return false;
    float degrees = std::fmod(item.rotation, 180.0f);
    if (degrees < 0) degrees += 180.0f;
    if (degrees > 1e-3f && degrees < 180.0f - 1e-3f) return false;
    const float sx = frame.Width() / view.width, sy = frame.Height() / view.height;
    const float w = std::fabs(item.size.x) * sx, h = std::fabs(item.size.y) * sy;
    const float cx = (item.center.x - view.x) * sx, cy = (view.Top() - item.center.y) * sy;
    // Every pixel centre lies half a pixel or more inside the quad.
    if (!(cx - w / 2 <= 0 && cx + w / 2 >= frame.Width() && cy - h / 2 <= 0 && cy + h / 2 >= frame.Height()))
        return false;
    if (!item.sprite) return true;
    if (!item.sprite->GetTexture()) return false;
    return Prepare(item.sprite->GetTexture()).opaque;
}

void SoftwareRenderer::ReleaseUnused() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.source.expired()) it = _textures.erase(it);
        else ++it;
    }
}

void SoftwareRenderer::Convert(Prepared& p, const Texture& pixels, const Texture& source) {
    p.width = pixels.Width();
    p.height = pixels.Height();
    // Sprite regions are given in texels of the source, so a copy of another size needs a factor:
    // 150 texels for a source of 100 gives 1.5, and RegionIn turns x = 20 into 30.
    p.scaleX = source.Width() > 0 ? static_cast<float>(p.width) / source.Width() : 1;
    p.scaleY = source.Height() > 0 ? static_cast<float>(p.height) / source.Height() : 1;
    p.words.resize(static_cast<size_t>(p.width) * p.height);
    p.rows.assign(p.height, RowSpan{});
    p.opaque = true;
    const uint32_t* in = pixels.Pixels().data();
    for (int y = 0; y < p.height; ++y) {
        RowSpan span{p.width, 0, true};
        uint32_t* out = p.words.data() + static_cast<size_t>(y) * p.width;
        for (int x = 0; x < p.width; ++x) {
            uint32_t c = in[static_cast<size_t>(y) * p.width + x];
            uint32_t a = c & 255;
            // Input words are 0xRRGGBBAA. The product is rounded, 200 at alpha 128 becoming 100,
            // and does not exceed alpha, which Over depends on.
            auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
            out[x] = a << 24 | pm(c >> 24) << 16 | pm(c >> 16 & 255) << 8 | pm(c >> 8 & 255);
            if (a != 0) {
                span.first = std::min(span.first, x);
                span.end = x + 1;
            }
        }
        if (span.end == 0) span = {0, 0, false};
        for (int x = span.first; x < span.end && span.opaque; ++x)
            if ((out[x] >> 24) != 255) span.opaque = false;
        p.rows[y] = span;
        if (!span.opaque || span.first != 0 || span.end != p.width) p.opaque = false;
    }
    // The rows in runs: opaque stretches are copied, clear ones skipped, when
    // at least this long; shorter ones are blended with what lies around them.
    constexpr int Long = 8;
    p.runs.clear();
    // Row y owns the runs from rowRuns[y] up to rowRuns[y + 1]; the extra entry closes the last
    // row.
    p.rowRuns.assign(static_cast<size_t>(p.height) + 1, 0);
    for (int y = 0; y < p.height; ++y) {
        p.rowRuns[y] = static_cast<uint32_t>(p.runs.size());
        const RowSpan span = p.rows[y];
        const uint32_t* row = p.words.data() + static_cast<size_t>(y) * p.width;
        auto add = [&](int first, int end, bool opaque) {
            // Adjoining blended runs join into one. The size test makes sure the last run belongs
            // to this row and not to the one above, whose end could match by chance.
            if (!opaque && !p.runs.empty() && p.runs.size() > p.rowRuns[y] && !p.runs.back().opaque &&
                p.runs.back().end == first) {
                p.runs.back().end = end;
                return;
            }
            bool same = opaque;
            for (int x = first + 1; x < end && same; ++x) same = row[x] == row[first];
            p.runs.push_back({first, end, opaque, same, same ? row[first] : 0});
        };
        // For example, 3 opaque texels, 10 clear ones and 20 opaque ones give a blended run 0 to
        // 3, no run for the clear stretch, and an opaque run 13 to 33.
        for (int x = span.first; x < span.end;) {
            const uint32_t a = row[x] >> 24;
            int end = x + 1;
            if (a == 255) {
                while (end < span.end && (row[end] >> 24) == 255) ++end;
                add(x, end, end - x >= Long);
            } else if (a == 0) {
                while (end < span.end && (row[end] >> 24) == 0) ++end;
                if (end - x < Long) add(x, end, false);
            } else {
                while (end < span.end && (row[end] >> 24) != 0 && (row[end] >> 24) != 255) ++end;
                add(x, end, false);
            }
            x = end;
        }
    }
    p.rowRuns[p.height] = static_cast<uint32_t>(p.runs.size());
}

size_t SoftwareRenderer::PendingRedraws() const {
    size_t n = 0;
    // A finished copy that Prepare has not taken yet counts as well.
    for (const auto& [id, p] : _textures) n += p.redraw.valid();
    return n;
}

void SoftwareRenderer::StartRedraw(Prepared& p, const std::shared_ptr<Texture>& texture, float sx, float sy) {
    const int w = std::max(1, static_cast<int>(std::lround(texture->ExactWidth() * sx)));
    const int h = std::max(1, static_cast<int>(std::lround(texture->ExactHeight() * sy)));
    p.redrawX = sx;
    p.redrawY = sy;
    // The task's own shared pointer keeps the texture alive while it works. An exception left in
    // the future would come out of get on the drawing thread, hence the catch.
    p.redraw = std::async(std::launch::async, [texture, w, h]() -> std::shared_ptr<Texture> {
        try {
            auto sharper = texture->RedrawAt(w, h);
            if (sharper) sharper->Pixels();   // loaded here, not on the drawing thread
            return sharper;
        } catch (const std::exception&) {
            return nullptr;   // the picture as it is stays
        }
    });
}

// Hands out the texture's converted words, made or renewed as needed; until a redrawn copy is
// ready, the words at hand stay in use. madeX and madeY tell which scale the words were made for,
// with 0 for the texture's own pixels. wantX and wantY use the same code, so comparing them shows
// whether work is left.
const SoftwareRenderer::Prepared& SoftwareRenderer::Prepare(const std::shared_ptr<Texture>& texture) {
    Prepared& p = _textures[texture->Id()];
    if (_frozen && p.version == texture->Version() && !p.words.empty()) return p;
    // Drawn again only where that gives it another size in texels.
    const bool redrawn =
        texture->CanRedraw() &&
        (std::lround(texture->ExactWidth() * _pictureScaleX) != texture->Width() ||
         std::lround(texture->ExactHeight() * _pictureScaleY) != texture->Height());
    const float wantX = redrawn ? _pictureScaleX : 0, wantY = redrawn ? _pictureScaleY : 0;
    auto own = [&] {
        Convert(p, *texture, *texture);
        if (_dropSourcePixels) texture->DropPixels();
    };
    if (p.version != texture->Version() || p.words.empty()) {
        // New or changed: its own pixels at once.
        if (p.redraw.valid()) p.redraw.wait();
        // The task reads the texture, so it had to end before the conversion; its copy shows the
        // older picture and is discarded.
        p.redraw = {};
        p.source = texture;
        p.version = texture->Version();
        p.madeX = p.madeY = 0;
        own();
    }
    if (p.madeX == wantX && p.madeY == wantY) return p;
    if (!redrawn) {
        if (p.redraw.valid()) p.redraw.wait();
        p.redraw = {};
        p.madeX = p.madeY = 0;
        own();
        return p;
    }
    if (!p.redraw.valid()) {
        StartRedraw(p, texture, wantX, wantY);
        return p;
    }
    // The copy being drawn is shown once ready, also when it was made for an
    // older scale (the window was resized meanwhile): it is nearer the frame's
    // than what is shown. Then one for the scale now is started.
    if (p.redraw.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return p;
    auto sharper = p.redraw.get();
    // Without this record a failed redraw would be started again for the same scale, frame after
    // frame.
    p.madeX = p.redrawX;   // also when it could not be drawn: the picture as it is stays
    p.madeY = p.redrawY;
    if (sharper && sharper->Width() > 0 && sharper->Height() > 0) Convert(p, *sharper, *texture);
    // If 1.5 was drawn and the window now wants 2, the copy for 1.5 is in use while this one is
    // made.
    if (p.madeX != wantX || p.madeY != wantY) StartRedraw(p, texture, wantX, wantY);
    return p;
}

Rect SoftwareRenderer::RegionIn(const RenderItem& item, const Prepared& tex) {
    Rect r = item.sprite->Region();
    if (tex.scaleX != 1 || tex.scaleY != 1) {
        r.x *= tex.scaleX;
        r.width *= tex.scaleX;
        r.y *= tex.scaleY;
        r.height *= tex.scaleY;
    }
    return r;
}

void SoftwareRenderer::DrawItem(FrameBuffer& frame, const RenderItem& item, const Rect& view) {
    const float sx = frame.Width() / view.width, sy = frame.Height() / view.height;
    const float w = std::fabs(item.size.x) * sx, h = std::fabs(item.size.y) * sy;
    if (item.color.a <= 0 || !(w > 0) || !(h > 0) || !(sx > 0) || !(sy > 0)) {
        ++_stats.culled;
        return;
    }
    const float cx = (item.center.x - view.x) * sx, cy = (view.Top() - item.center.y) * sy;
    const Prepared* tex = nullptr;
    if (item.sprite) {
        if (!item.sprite->GetTexture()) {
            ++_stats.culled;
            return;
        }
        tex = &Prepare(item.sprite->GetTexture());
    }
    // Brought into 0 to 360, so -90 becomes 270 and an angle just under a full turn counts as
    // upright.
    float degrees = std::fmod(item.rotation, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    constexpr float Tolerance = 1e-3f;
    if (degrees < Tolerance || degrees > 360.0f - Tolerance) {
        DrawAxisAligned(frame, item, tex, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, item.flipX, item.flipY);
    } else if (std::fabs(degrees - 180.0f) < Tolerance) {
        // A half turn shows the picture mirrored both ways.
        DrawAxisAligned(frame, item, tex, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, !item.flipX, !item.flipY);
    } else {
        DrawTransformed(frame, item, tex, cx, cy, sx, sy, degrees * DegreesToRadians, item.flipX, item.flipY);
    }
}

void SoftwareRenderer::DrawPlain(FrameBuffer& frame, const RenderItem& item, int ix0, int iy0, int ix1, int iy1) {
    const uint32_t s = FrameBuffer::Pack(item.color);
    if ((s >> 24) == 0) {
        ++_stats.culled;
        return;
    }
    ++_stats.drawn;
    for (int y = iy0; y < iy1; ++y) {
        uint32_t* d = frame.Row(y);
        if ((s >> 24) == 255) FrameBuffer::Fill(d + ix0, static_cast<size_t>(ix1 - ix0), s);
        else
            for (int x = ix0; x < ix1; ++x) d[x] = Over(s, d[x]);
    }
}

// Draws texels r0 to r1 of a run by the cheapest means that gives the same pixels. Convert marks a
// run as same only if it is opaque, so the fill needs no further test. A tint can make opaque
// texels translucent, so tinted runs go texel by texel.
void SoftwareRenderer::DrawStretch(uint32_t* d, const uint32_t* src, int r0, int r1, int shift, const Run& r,
                                   bool plain, const Tint& tint) {
    if (r0 >= r1) return;
    uint32_t* out = d + (r0 - shift);
    if (plain && r.same) {
        FrameBuffer::Fill(out, static_cast<size_t>(r1 - r0), r.word);
    } else if (plain && r.opaque) {
        std::memcpy(out, src + r0, static_cast<size_t>(r1 - r0) * sizeof(uint32_t));
    } else if (plain) {
        PutAll(out, src + r0, static_cast<size_t>(r1 - r0));
    } else {
        for (int t = r0; t < r1; ++t, ++out) Put(*out, Apply(src[t], tint));
    }
}

void SoftwareRenderer::DrawTexelRow(uint32_t* d, const Prepared& tex, int ty, int y, int first, int n, int ix0,
                                    bool plain, const Tint& tint) {
    // Frame column x shows texel x + shift; skip the row's transparent ends.
    const RowSpan span = tex.rows[ty];
    const uint32_t* src = tex.words.data() + static_cast<size_t>(ty) * tex.width;
    const int shift = first - ix0;
    const int t0 = std::max(first, span.first), t1 = std::min(first + n, span.end);
    if (t0 >= t1) return;
    const Run* run = tex.runs.data() + tex.rowRuns[ty];
    const Run* last = tex.runs.data() + tex.rowRuns[ty + 1];
    // With a _hide record the runs must be walked even in an opaque row, to leave out the hidden
    // columns.
    if (plain && span.opaque && !_hide) {
        if (last - run == 1 && run->same) FrameBuffer::Fill(d + (t0 - shift), static_cast<size_t>(t1 - t0), run->word);
        else std::memcpy(d + (t0 - shift), src + t0, static_cast<size_t>(t1 - t0) * sizeof(uint32_t));
        return;
    }
    // Run by run: opaque ones copied, clear stretches skipped, and what items above hide.
    const HiddenRow* hidden = nullptr;
    if (_hide && y >= _hide->iy0 && y < _hide->iy1) hidden = &_hideRows[static_cast<size_t>(_hide->at + y - _hide->iy0)];
    int next = 0;   // the first hidden stretch that does not end before the run
    for (; run != last; ++run) {
        int r0 = std::max(t0, run->first);
        const int r1 = std::min(t1, run->end);
        if (r0 >= r1) continue;
        if (hidden) {
            // The texels between the hidden stretches (in texel columns).
            while (next < hidden->count && hidden->parts[next].second + shift <= r0) ++next;
            // A run 0 to 100 with 20..40 and 90..120 hidden (shift 0) draws 0 to 20, goes on at
            // 40, draws 40 to 90, and then r0 is 120 and the call after the loop finds nothing
            // left.
            for (int k = next; k < hidden->count && r0 < r1; ++k) {
                const int h0 = hidden->parts[k].first + shift, h1 = hidden->parts[k].second + shift;
                if (h0 >= r1) break;
                DrawStretch(d, src, r0, std::min(h0, r1), shift, *run, plain, tint);
                r0 = std::max(r0, h1);
            }
        }
        DrawStretch(d, src, r0, r1, shift, *run, plain, tint);
    }
}

// In a region from 0 to 10, half a pixel from the edge is texel 0, or texel 9 when flipped. The
// clamp catches the extra pixel of a quad slightly wider than its region.
int SoftwareRenderer::TexelAt(float fromEdge, float start, float length, bool flip, int lo, int hi) {
    // One texel a pixel from the quad's edge (the far edge when flipped).
    const float t = flip ? start + length - fromEdge : start + fromEdge;
    return ClampInt(static_cast<int>(std::floor(t)), lo, hi - 1);
}

void SoftwareRenderer::DrawAxisAligned(FrameBuffer& frame, const RenderItem& item, const Prepared* tex, float x0,
                                       float y0, float x1, float y1, bool flipX, bool flipY) {
    const int W = frame.Width(), H = frame.Height();
    const int ix0 = std::max(0, FirstCentreAtOrAfter(x0, W)), ix1 = std::min(W, FirstCentreAtOrAfter(x1, W));
    const int iy0 = std::max(0, FirstCentreAtOrAfter(y0, H)), iy1 = std::min(H, FirstCentreAtOrAfter(y1, H));
    if (ix0 >= ix1 || iy0 >= iy1) {
        ++_stats.culled;
        return;
    }
    if (!tex) {
        DrawPlain(frame, item, ix0, iy0, ix1, iy1);
        return;
    }
    const Rect region = RegionIn(item, *tex);
    const float qw = x1 - x0, qh = y1 - y0;
    // DrawTransformed counts the item itself, so the drawn count comes after this branch.
    if (std::fabs(qw - region.width) >= 1.0f || std::fabs(qh - region.height) >= 1.0f) {
        // Scaled: sample bilinearly.
        DrawTransformed(frame, item, tex, (x0 + x1) / 2, (y0 + y1) / 2, qw / std::fabs(item.size.x),
                        qh / std::fabs(item.size.y), 0, flipX, flipY);
        return;
    }
    ++_stats.drawn;

    // Drawn at the texture's own size (within a pixel): each pixel takes one
    // texel, one after another from the quad's edge.
    const TexelBox box = RegionBox(region, tex->width, tex->height);
    const int n = ix1 - ix0;
    _columns.resize(n);
    // Flipped or clamped columns break the sequence and take the pixel by pixel path below, as
    // DrawTexelRow needs a single shift for the row.
    bool contiguous = true;
    for (int i = 0; i < n; ++i) {
        _columns[i] = TexelAt(ix0 + i + 0.5f - x0, region.x, region.width, flipX, box.x0, box.x1);
        if (_columns[i] != _columns[0] + i) contiguous = false;
    }
    const Tint tint = MakeTint(item.color);
    const bool plain = tint.Identity();
    for (int y = iy0; y < iy1; ++y) {
        const int ty = TexelAt(y + 0.5f - y0, region.y, region.height, flipY, box.y0, box.y1);
        const RowSpan span = tex->rows[ty];
        if (span.end <= span.first) continue;
        uint32_t* d = frame.Row(y);
        if (contiguous) {
            DrawTexelRow(d, *tex, ty, y, _columns[0], n, ix0, plain, tint);
            continue;
        }
        const uint32_t* src = tex->words.data() + static_cast<size_t>(ty) * tex->width;
        if (plain)
            for (int i = 0; i < n; ++i) Put(d[ix0 + i], src[_columns[i]]);
        else
            for (int i = 0; i < n; ++i) Put(d[ix0 + i], Apply(src[_columns[i]], tint));
    }
}

// Goes backwards from pixels to picture: for pixel centres inside the quad it finds the texel
// position and samples there. cx and cy are the quad's centre in frame pixels, sx and sy the
// pixels per world unit. Scaled upright quads come here with radians 0.
void SoftwareRenderer::DrawTransformed(FrameBuffer& frame, const RenderItem& item, const Prepared* tex, float cx,
                                       float cy, float sx, float sy, float radians, bool flipX, bool flipY) {
    const int W = frame.Width(), H = frame.Height();
    const float sizeX = std::fabs(item.size.x), sizeY = std::fabs(item.size.y);
    const float c = std::cos(radians), s = std::sin(radians);
    // Bounds of the turned quad.
    const float ex = (std::fabs(c) * sizeX + std::fabs(s) * sizeY) * sx / 2;
    const float ey = (std::fabs(s) * sizeX + std::fabs(c) * sizeY) * sy / 2;
    const int ix0 = std::max(0, FirstCentreAtOrAfter(cx - ex, W)), ix1 = std::min(W, FirstCentreAtOrAfter(cx + ex, W));
    const int iy0 = std::max(0, FirstCentreAtOrAfter(cy - ey, H)), iy1 = std::min(H, FirstCentreAtOrAfter(cy + ey, H));
    if (ix0 >= ix1 || iy0 >= iy1) {
        ++_stats.culled;
        return;
    }

    // u (0 left .. 1 right) and v (0 top .. 1 bottom) of the picture are affine in the frame position.
    float duDx = c / (sx * sizeX), duDy = -s / (sy * sizeX);
    float dvDx = s / (sx * sizeY), dvDy = c / (sy * sizeY);
    float u0 = 0.5f - duDx * cx - duDy * cy;   // u at frame position (0, 0)
    float v0 = 0.5f - dvDx * cx - dvDy * cy;
    if (flipX) {
        u0 = 1 - u0;
        duDx = -duDx;
        duDy = -duDy;
    }
    if (flipY) {
        v0 = 1 - v0;
        dvDx = -dvDx;
        dvDy = -dvDy;
    }

    const Tint tint = MakeTint(item.color);
    const uint32_t solid = FrameBuffer::Pack(item.color);
    if (!tex && (solid >> 24) == 0) {
        ++_stats.culled;
        return;
    }
    TexelBox box{0, 0, 1, 1};
    Rect region;
    if (tex) {
        region = RegionIn(item, *tex);
        box = RegionBox(region, tex->width, tex->height);
    }
    const bool plain = tint.Identity();
    bool any = false;
    for (int y = iy0; y < iy1; ++y) {
        const float py = y + 0.5f;
        const float ur = u0 + duDy * py, vr = v0 + dvDy * py;   // at x = 0 of this row
        int lo = ix0, hi = ix1;
        // u and v each cut the row; what both leave lies inside the quad, so the pixel loop needs
        // no inside test.
        Narrow(ur, duDx, lo, hi);
        Narrow(vr, dvDx, lo, hi);
        if (lo >= hi) continue;
        any = true;
        uint32_t* d = frame.Row(y);
        if (!tex) {
            for (int x = lo; x < hi; ++x) Put(d[x], solid);
            continue;
        }
        // Texel coordinates in 16.16 fixed point, texel centres at .5.
        const float u = ur + duDx * (lo + 0.5f), v = vr + dvDx * (lo + 0.5f);
        // Subtracting 0.5 makes a texel's centre a whole number. Position 3.75 becomes 3.25 and tx
        // 212992: index 3, fraction 64, so three quarters of texel 3 and one quarter of texel 4.
        // The format holds coordinates below 32768 texels.
        int32_t tx = static_cast<int32_t>((region.x + u * region.width - 0.5f) * 65536.0f);
        int32_t ty = static_cast<int32_t>((region.y + v * region.height - 0.5f) * 65536.0f);
        const int32_t stepX = static_cast<int32_t>(duDx * region.width * 65536.0f);
        const int32_t stepY = static_cast<int32_t>(dvDx * region.height * 65536.0f);
        for (int x = lo; x < hi; ++x, tx += stepX, ty += stepY) {
            // The shift rounds down for negative values too: -0.25 gives index -1 with fraction
            // 192, and the clamp brings the index back into the box.
            const int xa = tx >> 16, ya = ty >> 16;
            const uint32_t fx = static_cast<uint32_t>(tx >> 8) & 255, fy = static_cast<uint32_t>(ty >> 8) & 255;
            // Neighbours are held inside the region's box, so a sprite cut from a sheet does not
            // pick up colour from the one beside it.
            const int x0c = ClampInt(xa, box.x0, box.x1 - 1), x1c = ClampInt(xa + 1, box.x0, box.x1 - 1);
            const int y0c = ClampInt(ya, box.y0, box.y1 - 1), y1c = ClampInt(ya + 1, box.y0, box.y1 - 1);
            const uint32_t* r0 = tex->words.data() + static_cast<size_t>(y0c) * tex->width;
            const uint32_t* r1 = tex->words.data() + static_cast<size_t>(y1c) * tex->width;
            // Mixing premultiplied words weights a colour by its alpha, so clear texels add no
            // colour of their own at the edges.
            uint32_t texel = Mix(Mix(r0[x0c], r0[x1c], fx), Mix(r1[x0c], r1[x1c], fx), fy);
            Put(d[x], plain ? texel : Apply(texel, tint));
        }
    }
    // The bounds can overlap the frame while the turned quad itself misses the pixel centres; such
    // an item counts as culled.
    if (any) ++_stats.drawn;
    else ++_stats.culled;
}

} // namespace Engine
