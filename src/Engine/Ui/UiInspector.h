#pragma once
// Looks at the named elements of the interface as a player sees them: which
// are on screen, where (view pixels of the 600 x 800 view, y down), what a
// label reads and whether a button takes a press. Scripts press buttons by
// name and write the screen's widgets as JSON through it.
#include "Engine/Core/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Scene;

struct WidgetInfo {
    std::string name;
    std::string kind;   // "button", "label", "image" or "element"
    std::string text;   // a label's text, a button's caption (its first shown label); empty for the other kinds
    Rect view;          // x, y of the top-left corner, width, height, in view pixels (y down)
    bool interactable = false;
    // A switch's state: set when the widget's object has a Checkable component.
    std::optional<bool> checked;
};

class UiInspector {
public:
    UiInspector() = delete;

    // Every named element that is shown (in the hierarchy, under a shown
    // canvas, at least partly inside the view), in scene order. An element
    // whose name is empty is not named (a name that moves between elements).
    static std::vector<WidgetInfo> VisibleWidgets(Scene& scene);
    // The centre, in view pixels, of the shown, interactable button named
    // `name`; nothing when there is none (hidden, locked, covered or unknown).
    static std::optional<Vec2> PressPoint(Scene& scene, const std::string& name);
    // The widgets as a JSON array of objects with name, kind, text, x, y, w, h,
    // interactable and, for a switch only, checked.
    static std::string ToJson(const std::vector<WidgetInfo>& widgets);
};

} // namespace Engine
