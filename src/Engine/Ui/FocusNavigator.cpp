/*
 * Moves a focus among the buttons of a menu by key and draws a ring around the focused one.
 * Navigators enter a shared list when enabled, and the latest one still enabled is the active one.
 * Focus is a plain pointer that counts only while it is among the current candidates, which are
 * gathered afresh from the tree for each question. The ring asks its navigator for that button at
 * drawing time, and shows only when keys are in use and its navigator is the active one.
 */
#include "Engine/Ui/FocusNavigator.h"

#include "Engine/Core/CloneMap.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/LayoutRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

// The shown navigators, in the order they were shown.
std::vector<FocusNavigator*>& Shown() {
    // Holds plain pointers, so each navigator must take itself out before it dies; disabling,
    // destroying and the destructor all do so.
    static std::vector<FocusNavigator*> shown;
    return shown;
}

Rect RectOf(const Button& b) {
    if (auto* r = b.GetComponent<LayoutRect>()) return r->WorldRect();
    Vec3 p = b.Object().Position();
    // A button without a LayoutRect still has a place for ordering and moves, but its zero size
    // keeps the ring from being drawn.
    return {p.x, p.y, 0, 0};
}

// Reading order: rows from the top (world y grows upwards), then from the left.
// Buttons whose centres lie within a small step of each other share a row.
bool ReadsBefore(const Rect& a, const Rect& b) {
    constexpr float SameRow = 0.05f;
    Vec2 ca = a.Center(), cb = b.Center();
    if (std::fabs(ca.y - cb.y) > SameRow) return ca.y > cb.y;
    return ca.x < cb.x;
}

} // namespace

// The ring covers the button it surrounds, so as a raycast target it would stop the pointer before
// the button.
FocusRing::FocusRing() { SetRaycastTarget(false); }

Button* FocusRing::Target() const { return _navigator ? _navigator->Focused() : nullptr; }

namespace {
bool g_keysInUse = false;
} // namespace

bool FocusRing::KeysInUse() { return g_keysInUse; }
void FocusRing::SetKeysInUse(bool inUse) { g_keysInUse = inUse; }

namespace {

// A colour as the texture's 0xRRGGBBAA word.
uint32_t RingWord(Color c) {
    // Clamped before scaling, so a channel cannot spill into its neighbour; 0.5 becomes 127.5 and
    // rounds to 128.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

// `top` over `below`, straight alpha.
Color RingOver(Color top, Color below) {
    // The weighted colours are divided by the joint alpha because the result is straight alpha;
    // the test below keeps that from dividing by zero. White at alpha 0.5 over opaque black gives
    // alpha 1 and grey 0.5.
    float a = top.a + below.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float t, float b) { return (t * top.a + b * below.a * (1 - top.a)) / a; };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a};
}

} // namespace

std::shared_ptr<Texture> FocusRing::Picture(Vec2 size, int pixelsWide, int pixelsHigh, Color bright, Color dark) {
    auto texture = std::make_shared<Texture>(pixelsWide, pixelsHigh, "focus ring");
    auto& pixels = texture->MutablePixels();
    // Distances in world units from the rounded outline of the whole picture
    // (negative inside): the dark band lies along the outline, the bright one
    // inside it, an outline's width in from each of its edges.
    const float unitsPerPixelX = size.x / static_cast<float>(pixelsWide);
    const float unitsPerPixelY = size.y / static_cast<float>(pixelsHigh);
    const float pixel = std::max(unitsPerPixelX, unitsPerPixelY);
    // Half the shorter side, so the short ends are half circles. A 4 x 2 picture has radius 1,
    // straightX 1 and straightY 0.
    const float radius = std::min(size.x, size.y) / 2;
    const float straightX = size.x / 2 - radius, straightY = size.y / 2 - radius;
    // How much of a pixel at distance `d` lies on the inner side of the edge at `edge`.
    auto inside = [pixel](float d, float edge) { return std::clamp((edge - d) / pixel + 0.5f, 0.0f, 1.0f); };
    for (int y = 0; y < pixelsHigh; ++y) {
        // Sampled at the pixel's centre; the absolute value folds the four quadrants into one, as
        // the shape is symmetric.
        const float py = std::fabs((static_cast<float>(y) + 0.5f) * unitsPerPixelY - size.y / 2);
        for (int x = 0; x < pixelsWide; ++x) {
            const float px = std::fabs((static_cast<float>(x) + 0.5f) * unitsPerPixelX - size.x / 2);
            const float dx = std::max(px - straightX, 0.0f), dy = std::max(py - straightY, 0.0f);
            // In the 4 x 2 picture a point 1.5 right of the centre has dx = 0.5 and dy = 0, so d =
            // 0.5 - 1 = -0.5, half a unit inside.
            const float d = std::sqrt(dx * dx + dy * dy) - radius;
            // The cover within the outer edge less the cover within the inner edge leaves a band
            // between the two.
            const float darkCover = inside(d, 0) - inside(d, -(Band + 2 * Outline));
            const float brightCover = inside(d, -Outline) - inside(d, -(Band + Outline));
            Color c = RingOver({bright.r, bright.g, bright.b, bright.a * brightCover}, {dark.r, dark.g, dark.b, dark.a * darkCover});
            pixels[static_cast<size_t>(y) * pixelsWide + x] = RingWord(c);
        }
    }
    // The world size is captured, not the pixel size, so the bands keep their width in world units
    // at any resolution.
    texture->SetRedraw([size, bright, dark](int w, int h) { return Picture(size, w, h, bright, dark); });
    return texture;
}

void FocusRing::CollectQuads(RenderList& list, const CanvasDrawContext& context) const {
    if (!g_keysInUse || !_navigator || FocusNavigator::Active() != _navigator) return;
    Button* target = Target();
    if (!target) return;
    Engine::Rect r = RectOf(*target);
    if (r.width <= 0 || r.height <= 0) return;
    const float grow = Reach;
    const Vec2 size{r.width + 2 * grow, r.height + 2 * grow};
    // The picture is made again only when the size changes; moving between buttons of equal size
    // reuses it.
    if (!_sprite || _spriteSize.x != size.x || _spriteSize.y != size.y) {
        const int w = std::max(1, static_cast<int>(std::ceil(size.x * PixelsPerUnit)));
        const int h = std::max(1, static_cast<int>(std::ceil(size.y * PixelsPerUnit)));
        _sprite = Sprite::FromTexture(Picture(size, w, h, _bright, _dark), size, "focus ring");
        _spriteSize = size;
    }
    RenderItem item;
    item.sprite = _sprite.get();
    item.center = r.Center();
    item.size = size;
    item.layer = context.layer;
    item.order = context.order;
    item.depth = context.depth;
    list.Add(item);
}

FocusNavigator::~FocusNavigator() { Unregister(); }

void FocusNavigator::OnCreate() {
    // A ring that is already set is kept and only pointed at this navigator.
    if (!_ring) {
        // The ring is the navigator's own last element, so it is drawn over the menu.
        auto& element = LayoutRect::AddElement(Object(), Object().Name() + ".focus", {0, 0}, {0.5f, 0.5f},
                                               {0.5f, 0.5f}, {0, 0});
        _ring = &element.Object().AddComponent<FocusRing>();
    }
    _ring->SetNavigator(this);
}

void FocusNavigator::OnEnable() {
    // Removing first avoids a double entry and puts a navigator shown again at the end, where
    // Active() looks first.
    Unregister();
    Shown().push_back(this);
    Settle(true);
}

void FocusNavigator::OnDisable() { Unregister(); }
void FocusNavigator::OnDestroy() { Unregister(); }

void FocusNavigator::Unregister() {
    auto& shown = Shown();
    shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
}

FocusNavigator* FocusNavigator::Active() {
    auto& shown = Shown();
    // Searched from the latest, so closing a menu gives the keys back to the one shown before it.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if ((*it)->IsActiveAndEnabled()) return *it;
    return nullptr;
}

std::vector<Button*> FocusNavigator::Candidates() const {
    std::vector<Button*> out;
    for (Button* b : Object().GetComponentsInChildren<Button>())
        if (b->IsActiveAndEnabled() && b->Interactable()) out.push_back(b);
    std::stable_sort(out.begin(), out.end(), [](Button* a, Button* b) { return ReadsBefore(RectOf(*a), RectOf(*b)); });
    return out;
}

Button* FocusNavigator::Focused() const {
    if (!_focused) return nullptr;
    auto c = Candidates();
    // The stored pointer is only compared, not followed, until it is found among live buttons, so
    // one to a freed button is not read.
    return std::find(c.begin(), c.end(), _focused) != c.end() ? _focused : nullptr;
}

bool FocusNavigator::Focus(Button* button) {
    auto c = Candidates();
    if (!button || std::find(c.begin(), c.end(), button) == c.end()) return false;
    _focused = button;
    return true;
}

void FocusNavigator::SetDefaultFocus(Button* button) {
    _default = button;
    // While hidden, the new default just waits; OnEnable() settles on it.
    if (IsActiveAndEnabled()) Settle(true);
}

// Unless toDefault is set, a focus that is still valid stays. Otherwise the default is taken if it
// can be, then the first button in reading order, or none when there are no candidates.
void FocusNavigator::Settle(bool toDefault) {
    auto c = Candidates();
    auto has = [&](Button* b) { return b && std::find(c.begin(), c.end(), b) != c.end(); };
    if (!toDefault && has(_focused)) return;
    if (has(_default)) _focused = _default;
    else _focused = c.empty() ? nullptr : c.front();
}

void FocusNavigator::Move(Key direction) {
    auto c = Candidates();
    Button* from = Focused();
    if (!from) {
        // With nothing focused, the key only chooses a starting button and does not move on from
        // it.
        Settle(true);
        return;
    }
    if (direction == Key::Next || direction == Key::Previous) {
        auto it = std::find(c.begin(), c.end(), from);
        auto index = static_cast<long>(it - c.begin()), n = static_cast<long>(c.size());
        // Wraps at both ends; adding n - 1 steps back without a negative remainder. With three
        // buttons, Previous from 0 gives (0 + 2) % 3 = 2.
        index = (index + (direction == Key::Next ? 1 : n - 1)) % n;
        _focused = c[static_cast<size_t>(index)];
        return;
    }
    Vec2 way;
    switch (direction) {
    case Key::Up:
    case Key::UpArrow: way = {0, 1}; break;
    case Key::Down: way = {0, -1}; break;
    case Key::Left: way = {-1, 0}; break;
    case Key::Right: way = {1, 0}; break;
    default: return;
    }
    // The nearest button ahead, where a step to the side counts double: of
    // two buttons the same distance ahead, the one in line is taken.
    Vec2 origin = RectOf(*from).Center();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : c) {
        if (b == from) continue;
        Vec2 d = RectOf(*b).Center() - origin;
        float ahead = d.x * way.x + d.y * way.y;
        float aside = std::fabs(d.x * way.y - d.y * way.x);
        // Leaves out buttons behind or level with the focused one.
        if (ahead <= 1e-4f) continue;
        // Moving right, a button at offset (3, 0) scores 3 and one at (2, 1) scores 2 + 2 * 1 = 4,
        // so the one in line wins though the other is less far ahead.
        float score = ahead + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    // With no button ahead the focus stays; these moves do not wrap.
    if (best) _focused = best;
}

bool FocusNavigator::PressFocused() {
    Button* b = Focused();
    if (!b) return false;
    b->Click();
    return true;
}

void FocusNavigator::OnLateUpdate() {
    // Moves the focus on when its button has been hidden, disabled or removed since the last
    // frame.
    Settle(false);
    // Elements added later would be drawn over the ring, so it goes back to the end, but only when
    // it is not there already.
    if (_ring && _ring->Object().Parent() == &Object() && _ring->Object().SiblingIndex() !=
                                                                   static_cast<int>(Object().Children().size()) - 1)
        _ring->Object().SetAsLastSibling();
}

} // namespace Engine
