/*
 * Reports the scene's named elements as a player meets them and writes them out as JSON. Both
 * queries walk the WidgetName components, drop those that are not shown, and map world rectangles
 * into view pixels through the main camera; without a main camera they find nothing. PressPoint
 * goes further than VisibleWidgets and checks that a press at the button's centre would reach that
 * button. Nothing is kept between calls.
 */
#include "Engine/Ui/UiInspector.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Input/InputRouter.h"
#include "Engine/Render/Camera.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Checkable.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"
#include "Engine/Ui/WidgetName.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace Engine {
namespace {

// The canvas an element is drawn by: the nearest one on it or above it.
const Canvas* CanvasOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>()) return c;
    return nullptr;
}

// An element with no canvas on it or above it counts as hidden, even when it is active itself.
bool Shown(const WidgetName& w) {
    if (!w.IsActiveAndEnabled()) return false;
    const Canvas* canvas = CanvasOf(w.Object());
    return canvas && canvas->IsActiveAndEnabled() && canvas->Visible();
}

Rect ViewRectOf(const LayoutRect& rect, const Camera& camera) {
    Rect world = rect.WorldRect();
    // World y points up and view y down, so the world rectangle's top edge gives the smaller view
    // y and the height comes out positive.
    Vec2 topLeft = camera.WorldToScreen({world.x, world.Top()});
    Vec2 bottomRight = camera.WorldToScreen({world.x + world.width, world.y});
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

// The comparisons are strict: a rectangle that merely touches an edge, such as one starting at x =
// ViewWidth, is out of view.
bool InView(const Rect& r) {
    return r.x < Input::ViewWidth && r.x + r.width > 0 && r.y < Input::ViewHeight && r.y + r.height > 0;
}

std::string Escaped(const std::string& text) {
    std::string out;
    // Unsigned, so that the bytes of UTF-8 sequences (0x80 and up) are not taken for control
    // characters below and pass through unchanged.
    for (unsigned char ch : text) {
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (ch < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                out += buf;
            } else {
                out += static_cast<char>(ch);
            }
        }
    }
    return out;
}

std::string Number(float v) {
    // One decimal: 12.34 becomes 123.4, rounds to 123 and is written as 12.3.
    float rounded = std::round(v * 10) / 10;
    std::ostringstream s;
    s << rounded;
    return s.str();
}

} // namespace

std::vector<WidgetInfo> UiInspector::VisibleWidgets(Scene& scene) {
    std::vector<WidgetInfo> out;
    Camera* camera = Camera::Main();
    if (!camera) return out;
    for (auto* w : scene.FindComponents<WidgetName>()) {
        if (w->Name().empty() || !Shown(*w)) continue;
        auto* rect = w->GetComponent<LayoutRect>();
        if (!rect) continue;
        WidgetInfo info;
        info.name = w->Name();
        info.view = ViewRectOf(*rect, *camera);
        if (!InView(info.view)) continue;
        // A disabled button falls through and is reported by whatever else its object holds, with
        // interactable left false.
        if (auto* button = w->GetComponent<Button>(); button && button->IsActiveAndEnabled()) {
            info.kind = "button";
            info.interactable = button->Interactable();
            if (auto* caption = w->Object().GetComponentInChildren<TextLabel>()) info.text = caption->Text();
        } else if (auto* label = w->GetComponent<TextLabel>()) {
            info.kind = "label";
            info.text = label->Text();
        } else if (w->GetComponent<Image>()) {
            info.kind = "image";
        } else {
            info.kind = "element";
        }
        if (auto* toggle = w->GetComponent<Checkable>()) info.checked = toggle->IsChecked();
        out.push_back(std::move(info));
    }
    return out;
}

std::optional<Vec2> UiInspector::PressPoint(Scene& scene, const std::string& name) {
    Camera* camera = Camera::Main();
    if (!camera) return std::nullopt;
    for (auto* w : scene.FindComponents<WidgetName>()) {
        // Names may repeat: an element that fails a test is passed over and the search goes on to
        // the next one of that name.
        if (w->Name() != name || !Shown(*w)) continue;
        auto* button = w->GetComponent<Button>();
        auto* rect = w->GetComponent<LayoutRect>();
        if (!button || !rect || !button->IsActiveAndEnabled() || !button->Interactable()) continue;
        Rect world = rect->WorldRect();
        Vec2 centre = world.Center();
        Vec2 point = camera->WorldToScreen(centre);
        if (point.x < 0 || point.x > Input::ViewWidth || point.y < 0 || point.y > Input::ViewHeight) continue;
        // Something drawn over the button would take the press instead.
        const Canvas* canvas = CanvasOf(w->Object());
        // Shown has already found this canvas, so it is not null. The press must first reach the
        // canvas and then, inside it, the button.
        if (InputRouter::TargetAt(scene, centre) != canvas) continue;
        GameObject* hit = canvas->Pick(centre);
        // A hit on a child, such as the caption, counts as a hit on the button.
        if (!hit || !(hit == &w->Object() || hit->IsDescendantOf(w->Object()))) continue;
        return point;
    }
    return std::nullopt;
}

std::string UiInspector::ToJson(const std::vector<WidgetInfo>& widgets) {
    std::string out = "[";
    for (size_t i = 0; i < widgets.size(); ++i) {
        const auto& w = widgets[i];
        out += i ? ",\n " : "\n ";
        out += "{\"name\": \"" + Escaped(w.name) + "\", \"kind\": \"" + w.kind + "\", \"text\": \"" + Escaped(w.text) +
               "\", \"x\": " + Number(w.view.x) + ", \"y\": " + Number(w.view.y) + ", \"w\": " + Number(w.view.width) +
               ", \"h\": " + Number(w.view.height) + ", \"interactable\": " + (w.interactable ? "true" : "false");
        if (w.checked) out += std::string(", \"checked\": ") + (*w.checked ? "true" : "false");
        out += "}";
    }
    out += widgets.empty() ? "]\n" : "\n]\n";
    return out;
}

} // namespace Engine
