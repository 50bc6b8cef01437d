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
    static std::vector<FocusNavigator*> shown;
    return shown;
}

Rect RectOf(const Button& b) {
    if (auto* r = b.GetComponent<LayoutRect>()) return r->WorldRect();
    Vec3 p = b.Object().Position();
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

FocusRing::FocusRing() { SetRaycastTarget(false); }

Button* FocusRing::Target() const { return _navigator ? _navigator->Focused() : nullptr; }

namespace {
bool g_keysInUse = false;
} // namespace

bool FocusRing::KeysInUse() { return g_keysInUse; }
void FocusRing::SetKeysInUse(bool inUse) { g_keysInUse = inUse; }

void FocusRing::CollectQuads(RenderList& list, const CanvasDrawContext& context) const {
    if (!g_keysInUse || !_navigator || FocusNavigator::Active() != _navigator) return;
    Button* target = Target();
    if (!target) return;
    Engine::Rect r = RectOf(*target);
    if (r.width <= 0 || r.height <= 0) return;
    auto frame = [&](float inset, float width, Color color) {
        // Four strips around `r` grown by `inset`, each `width` thick.
        float l = r.Left() - inset, b = r.Bottom() - inset, w = r.width + 2 * inset, h = r.height + 2 * inset;
        const Engine::Rect strips[] = {
            {l, b + h - width, w, width},            // top
            {l, b, w, width},                        // bottom
            {l, b + width, width, h - 2 * width},    // left
            {l + w - width, b + width, width, h - 2 * width},   // right
        };
        for (const Engine::Rect& s : strips) {
            RenderItem item;
            item.center = s.Center();
            item.size = {s.width, s.height};
            item.color = color;
            item.layer = context.layer;
            item.order = context.order;
            item.depth = context.depth;
            list.Add(item);
        }
    };
    frame(Gap + Band + Outline, Band + 2 * Outline, _dark);
    frame(Gap + Band, Band, _bright);
}

FocusNavigator::FocusNavigator(const FocusNavigator& other)
    : Cloneable(other), _default(other._default), _focused(other._focused), _ring(other._ring) {}

FocusNavigator::~FocusNavigator() { Unregister(); }

void FocusNavigator::RemapReferences(const CloneMap& map) {
    map.Remap(_default);
    map.Remap(_focused);
    map.Remap(_ring);
}

void FocusNavigator::OnCreate() {
    if (!_ring) {
        // The ring is the navigator's own last element, so it is drawn over the menu.
        auto& element = LayoutRect::AddElement(Object(), Object().Name() + ".focus", {0, 0}, {0.5f, 0.5f},
                                               {0.5f, 0.5f}, {0, 0});
        _ring = &element.Object().AddComponent<FocusRing>();
    }
    _ring->SetNavigator(this);
}

void FocusNavigator::OnEnable() {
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
    if (IsActiveAndEnabled()) Settle(true);
}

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
        Settle(true);
        return;
    }
    if (direction == Key::Next || direction == Key::Previous) {
        auto it = std::find(c.begin(), c.end(), from);
        auto index = static_cast<long>(it - c.begin()), n = static_cast<long>(c.size());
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
        if (ahead <= 1e-4f) continue;
        float score = ahead + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) _focused = best;
}

bool FocusNavigator::PressFocused() {
    Button* b = Focused();
    if (!b) return false;
    b->Click();
    return true;
}

void FocusNavigator::OnLateUpdate() {
    Settle(false);
    if (_ring && _ring->Object().Parent() == &Object() && _ring->Object().SiblingIndex() !=
                                                                   static_cast<int>(Object().Children().size()) - 1)
        _ring->Object().SetAsLastSibling();
}

} // namespace Engine
