#pragma once
// A name that tools and scripts know an element of the interface by
// ("main.play", "panel.score"). Names are a public interface of the game:
// the script commands `press` and `ui` find elements through them.
#include "Engine/Core/Component.h"

#include <string>

namespace Engine {

class WidgetName : public Cloneable<WidgetName> {
public:
    explicit WidgetName(std::string name = "") : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

private:
    std::string _name;
};

} // namespace Engine
